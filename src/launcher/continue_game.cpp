/*
 * Finds the saves a planned start could continue from, describes them and turns the start into one
 * that loads a chosen save. The directories are worked out from the start, and their files are
 * filtered by name, sorted and read for their headers. A header that cannot be read keeps its save
 * in the list with the problem noted, and that problem is what later refuses to continue it. The
 * start is changed only after every check has passed.
 */
#include "launcher/continue_game.h"

#include "platform/archive/zip_archive.h"
#include "platform/host/host_files.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/text/ascii_case.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"
#include "platform/text/json_text.h"
#include "platform/text/split_text.h"
#include "store/play_store.h"

#include <algorithm>

namespace {

// A directory of more files than this is no port's save directory; what
// is past it is not looked at.
constexpr size_t MOST_FILES_LISTED = 10000;
constexpr char ZDOOM_SAVE_INFO[] = "info.json";
// Checked against the archive's listing before the entry is unpacked, so a larger one is refused
// without being read into memory.
constexpr uint64_t LARGEST_SAVE_INFO = 64 * 1024;


// A ZDoom-family save names its description, level and IWAD in the
// info.json it holds.
SaveHeader zdoomSaveHeader(const std::string& path) {
    SaveHeader header;
    Result<std::vector<ArchiveEntry>> entries = listArchive(path);
    if (!entries.ok()) {
        header.problem = "it is no save the ZDoom family reads: " + entries.failure;
        return header;
    }
    auto info = std::find_if(entries->begin(), entries->end(), [](const ArchiveEntry& e) { return e.name == ZDOOM_SAVE_INFO; });
    if (info == entries->end() || info->size > LARGEST_SAVE_INFO) {
        header.problem = "it holds no information on the game saved";
        return header;
    }
    Result<std::shared_ptr<const std::string>> json = readArchiveEntry(path, ZDOOM_SAVE_INFO);
    if (!json.ok()) {
        header.problem = json.failure;
        return header;
    }
    // A missing value becomes an empty text and is no problem: such a save can still be continued,
    // with less to show and, without its IWAD, no check against the start's.
    header.description = jsonStringValue(**json, "Title").value_or("");
    header.level = jsonStringValue(**json, "Current Map").value_or("");
    header.iwad = jsonStringValue(**json, "Game WAD").value_or("");
    return header;
}

SaveHeader headerOf(const FoundSave& save, bool doom1) {
    // ZDoom-family saves are archives whose information is in an entry, so they take their own
    // way; for the others the first SAVE_HEADER_BYTES are enough.
    if (save.name->format == SaveFormat::Zdoom) return zdoomSaveHeader(save.path);
    std::optional<std::string> bytes = readFileStart(save.path, SAVE_HEADER_BYTES);
    if (!bytes) {
        SaveHeader unread;
        unread.problem = "it cannot be read";
        return unread;
    }
    return readSaveHeader(*save.name, *bytes, doom1);
}

// The result points into the findings, so it holds only while their list of ports is unchanged.
const PortCandidate* installedPort(const LaunchFindings& findings, const std::string& name) {
    for (const PortCandidate& port : findings.installedPorts)
        if (port.name == name) return &port;
    return nullptr;
}

std::vector<std::string> portsOf(const SaveName& name) {
    std::vector<std::string> ports;
    // The array of names ends at a null pointer or, when full, at its own end; both tests are
    // needed, and the end is tested first.
    for (const char* const* port = name.ports; port != std::end(name.ports) && *port != nullptr; ++port)
        ports.push_back(*port);
    return ports;
}

// The port that loads the save: the one chosen for the start when it reads
// the save, else the first installed of those that do.
const PortCandidate* portLoading(const PlannedStart& start, const SaveName& name) {
    std::vector<std::string> ports = portsOf(name);
    const PortCandidate* chosen = start.findings.usersPort.ok() ? &*start.findings.usersPort : nullptr;
    // The user's choice wins if its name is in the list; otherwise the order of the list decides
    // among the installed ports.
    if (chosen != nullptr && std::find(ports.begin(), ports.end(), chosen->name) != ports.end()) return chosen;
    for (const std::string& port : ports)
        if (const PortCandidate* installed = installedPort(start.findings, port)) return installed;
    return nullptr;
}

} // namespace

std::vector<std::string> saveDirectoriesOf(const PlannedStart& start) {
    std::vector<std::string> directories;
    const LaunchFindings& findings = start.findings;
    if (!findings.saveDirectory.empty()) directories.push_back(findings.saveDirectory);
    // The second directory depends on the IWAD as well as on the port, so without either the first
    // one, if set, is all there is.
    if (installedPort(findings, "dsda-doom") == nullptr || !findings.iwad.ok()) return directories;
    std::string data = environmentValue(DSDA_DATA_VARIABLE);
    if (data.empty()) data = homeDirectory() + DSDA_DATA_BELOW_HOME;
    std::vector<std::string> wads;
    for (const LaunchFile& file : start.request.files) {
        // The IWAD is handed over by itself below, so the list holds just the other files, in the
        // order of the request.
        if (file.kind == WadKind::Iwad) continue;
        auto word = findings.wordPaths.find(file.dosPath);
        // A path recorded in the findings for the same DOS path takes precedence over the
        // request's own.
        wads.push_back(word != findings.wordPaths.end() ? word->second.hostPath : file.hostPath);
    }
    directories.push_back(dsdaSaveDirectory(data, *findings.iwad, wads));
    return directories;
}

std::vector<FoundSave> newestSaves(const std::vector<std::string>& directories, bool doom1) {
    std::vector<FoundSave> saves;
    for (const std::string& directory : directories)
        for (const HostFile& file : regularFilesIn(directory, MOST_FILES_LISTED)) {
            FoundSave save;
            // Fills in the slot as well as returning the kind of save; a null result means the
            // name is no known save's.
            save.name = saveNameOf(file.name, save.slot);
            if (save.name == nullptr) continue;
            save.path = joinHostPath(directory, file.name);
            save.fileName = file.name;
            save.modified = file.modified;
            saves.push_back(std::move(save));
        }
    std::sort(saves.begin(), saves.end(), [](const FoundSave& a, const FoundSave& b) {
        // Saves of the same second are put in order by file name, so the result does not depend on
        // how the directory was read.
        return a.modified != b.modified ? a.modified > b.modified : a.fileName < b.fileName;
    });
    // Cut before the headers are read, so a directory of many saves costs at most SAVES_READ
    // openings.
    if (saves.size() > SAVES_READ) saves.resize(SAVES_READ);
    for (FoundSave& save : saves) save.header = headerOf(save, doom1);
    return saves;
}

std::string continueText(const FoundSave& save, int64_t now) {
    std::string text = "Continue: \"" + escapedForTerminal(save.header.description) + "\"";
    if (!save.header.level.empty()) text += " " + escapedForTerminal(save.header.level);
    text += ", saved " + timeAgo(save.modified, now);
    text += save.slot >= 0 ? " (slot " + std::to_string(save.slot) + ")" : " (" + escapedForTerminal(save.fileName) + ")";
    return text;
}

std::string continueFrom(PlannedStart& start, const FoundSave& save) {
    std::string shown = escapedForTerminal(save.fileName);
    if (!save.header.problem.empty()) return shown + " cannot be continued: " + save.header.problem;
    std::string iwad = start.findings.iwad.ok() ? hostBaseNameOf(*start.findings.iwad) : std::string();
    // Only file names are compared, in any case, so "DOOM2.WAD" matches "/games/doom2.wad". If
    // either name is unknown the check is passed over.
    if (!save.header.iwad.empty() && !iwad.empty() && lowerCaseAscii(save.header.iwad) != lowerCaseAscii(iwad))
        return shown + " cannot be continued: it is a save of " + escapedForTerminal(save.header.iwad) +
               ", and the game starts with " + escapedForTerminal(iwad);
    const PortCandidate* port = portLoading(start, *save.name);
    if (port == nullptr) {
        std::vector<std::string> ports = portsOf(*save.name);
        return shown + " cannot be continued: " + joinedList(ports, " or ") + " loads it, and " +
               (ports.size() == 1 ? "it is not installed" : "none of them is installed");
    }
    // From here the start changes: the save's port takes the place of the user's choice, and the
    // source records that the save decided it.
    start.findings.usersPortSource = PortChoiceSource::Save;
    start.findings.usersPort = succeeded(*port);
    // Both are passed because a save without a slot, marked -1, is loaded by its path.
    start.request.loadGame = loadGameWords(save.slot, save.path);
    return {};
}
