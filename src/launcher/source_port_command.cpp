// The source port's command: the IWAD, the complevel, the save directory,
// the DEHACKED beside the WAD, a demo, and a Flatpak's sandbox.
#include "launcher/plan_parts.h"

#include "launcher/extra_words.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"
#include "platform/archive/zip_archive.h"
#include "platform/text/split_text.h"
#include "platform/text/text_hash.h"

#include <algorithm>

namespace {

bool isBelow(const std::string& path, const std::string& directory) {
    return path == directory || path.rfind(directory + "/", 0) == 0;
}

// Flatpak keeps these places for its runtime: the sandbox reaches the
// host's own under /run/host, with host-etc for /etc and host-os for the rest.
constexpr const char* RESERVED_BY_FLATPAK[] = {"/usr", "/etc", "/lib", "/lib32", "/lib64", "/bin", "/sbin"};
constexpr char HOST_IN_SANDBOX[] = "/run/host";

const char* reservedGrantOf(const std::string& path) {
    for (const char* place : RESERVED_BY_FLATPAK)
        if (isBelow(path, place)) return std::string(place) == "/etc" ? "host-etc" : "host-os";
    return nullptr;
}

// The files Kerdal itself passes: the IWAD it adds, the files of the
// request, their patches and the demo's cache file; the extra words' own
// paths are no part of them.
std::vector<std::string> passedFiles(const LaunchRequest& request, const LaunchFindings& findings, const std::string& iwad,
                                     const std::vector<std::string>& patches, const std::string& demoFile) {
    std::vector<std::string> files;
    if (!iwad.empty()) files.push_back(iwad);
    for (const LaunchFile& file : request.files) {
        auto word = findings.wordPaths.find(file.dosPath);
        files.push_back(word != findings.wordPaths.end() ? word->second.hostPath : file.dosPath);
    }
    files.insert(files.end(), patches.begin(), patches.end());
    if (!demoFile.empty()) files.push_back(demoFile);
    return files;
}

// A Flatpak's sandbox sees no more of the host than its start grants:
// read access to the directory of each file Kerdal passes (the file alone
// where that directory is the root or the home directory), read-write to
// the saves. A file in a place Flatpak keeps for its runtime is reached
// through the host's view of it.
HostCommand flatpakCommandOf(const PortCandidate& port, const HostCommand& direct, const LaunchFindings& findings,
                             const std::vector<std::string>& files, const std::string& saves) {
    std::vector<std::string> grants;
    std::vector<std::string> reserved;
    for (const std::string& file : files) {
        if (file.empty() || file[0] != '/') continue;
        if (const char* grant = reservedGrantOf(file)) {
            addOnce(grants, std::string(grant) + ":ro");
            reserved.push_back(file);
            continue;
        }
        std::string directory = hostDirectoryOf(file);
        addOnce(grants, (directory == "/" || directory == findings.homeDirectory ? file : directory) + ":ro");
    }
    HostCommand command;
    command.program = findings.flatpak;
    command.arguments = {findings.flatpak, "run"};
    const FlatpakPort* flatpak = flatpakPort(port.flatpakApp);
    if (flatpak != nullptr && flatpak->command[0] != '\0')
        command.arguments.push_back(std::string("--command=") + flatpak->command);
    for (const std::string& grant : grants) command.arguments.push_back("--filesystem=" + grant);
    if (!saves.empty()) command.arguments.push_back("--filesystem=" + saves); // its saves are written there
    command.arguments.push_back(port.flatpakApp);
    for (size_t i = 1; i < direct.arguments.size(); ++i) {
        const std::string& word = direct.arguments[i];
        bool inReserved = std::find(reserved.begin(), reserved.end(), word) != reserved.end();
        command.arguments.push_back(inReserved ? HOST_IN_SANDBOX + word : word);
    }
    command.workingDirectory = direct.workingDirectory;
    command.environment = direct.environment;
    return command;
}

// What the start would print before the game: the user's port outside the
// verdict, extra words of a KERDAL.CFG that is not the user's own.
std::vector<std::string> startWarnings(const LaunchRequest& request, const ChosenPort& chosen) {
    std::vector<std::string> warnings = request.notes;
    if (!chosen.notice.empty()) warnings.push_back(chosen.notice);
    std::string extra;
    for (const std::string& word : splitExtraWords(request.extraParameters.c_str()))
        if (!word.empty()) extra += (extra.empty() ? "" : " ") + word;
    if (request.extraWordsOfStartDirectory && !extra.empty())
        warnings.push_back("kerdal: the extra words " + escapedForTerminal(extra) +
                           " come from the KERDAL.CFG of the start directory, not from your own");
    if (request.extraWordsOfStartDirectory && holdsWord(splitAt(extra, " ", EmptyParts::Drop), {"-iwad"}))
        warnings.push_back("kerdal: the extra words name an IWAD of their own; Kerdal adds no -iwad");
    return warnings;
}

// The start's save directory, for a port that takes a save option, unless
// the words name one or saves are off.
std::string saveDirectoryFor(const std::vector<std::string>& words,
                             const PortCandidate& port, const LaunchFindings& findings) {
    if (saveOptionOf(port.name).empty()) return {};
    for (const char* option : SAVE_OPTIONS)
        if (holdsWord(words, {option})) return {};
    return findings.saveDirectory;
}

// No port loads the DEHACKED beside a WAD by itself: it follows the -file
// words as -deh, unless the words give one of their own.
std::vector<std::string> addDehackedBeside(const LaunchRequest& request, const LaunchFindings& findings, HostCommand& command) {
    std::vector<std::string> patches;
    for (const LaunchFile& file : request.files) {
        if (file.dehackedBeside.empty()) continue;
        auto unpacked = findings.unpacked.find(file.dehackedBeside);
        patches.push_back(unpacked != findings.unpacked.end() ? unpacked->second : file.dehackedBeside);
    }
    std::vector<std::string>& arguments = command.arguments;
    if (patches.empty() || holdsWord(arguments, {"-deh", "-bex"})) return {};
    auto fileWord = std::find(arguments.begin(), arguments.end(), "-file");
    if (fileWord == arguments.end()) fileWord = std::find(arguments.begin(), arguments.end(), "-iwad");
    auto after = fileWord == arguments.end() ? arguments.end() : fileWord + 1;
    while (after != arguments.end() && !after->empty() && (*after)[0] != '-') ++after;
    std::vector<std::string> words{"-deh"};
    words.insert(words.end(), patches.begin(), patches.end());
    arguments.insert(after, words.begin(), words.end());
    return patches;
}

} // namespace

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The IWAD goes first unless the words name one, and -complevel for a port
// that takes it unless the words set one.
Result<LaunchPlan> planSourcePort(const LaunchRequest& request, const std::vector<std::string>& words,
                                  const LaunchFindings& findings) {
    PortNeeds needs = needsOfRequest(request);
    ChosenPort chosen = choosePort(findings, needs);
    if (!chosen.failure.empty())
        return failed<LaunchPlan>(chosen.someInstalled ? chosen.failure
                                                       : missingProgram(request, findings) + ", and " +
                                                             chosen.failure + ".");
    std::vector<std::string> leadingWords;
    std::string iwad;
    if (!holdsWord(words, {"-iwad"})) {
        if (!findings.iwad.ok())
            return failed<LaunchPlan>(shownNameOf(chosen.port) + " is installed, but " + findings.iwad.failure + ".");
        iwad = *findings.iwad;
        leadingWords = {"-iwad", iwad};
    }
    // A demo tells the port its own compatibility, and so does a save.
    bool ownCompatibility = !request.demo.empty() || !request.loadGame.empty();
    int complevel = ownCompatibility ? NO_COMPLEVEL : complevelForPort(chosen.port.name, needs);
    if (complevel != NO_COMPLEVEL && !holdsWord(words, {"-complevel", "-cl"})) {
        leadingWords.push_back("-complevel");
        leadingWords.push_back(std::to_string(complevel));
    }
    std::vector<std::string> warnings = startWarnings(request, chosen);
    std::string saves = saveDirectoryFor(words, chosen.port, findings);
    if (!saves.empty() && !findings.savesFailure.empty()) {
        warnings.push_back("kerdal: the saves go where the port keeps them: " + escapedForTerminal(findings.savesFailure));
        saves.clear();
    }
    if (!saves.empty()) {
        leadingWords.push_back(saveOptionOf(chosen.port.name));
        leadingWords.push_back(saves);
    }
    HostCommand command = commandOf(chosen.port.path, leadingWords, words, findings);
    std::vector<std::string> patches = addDehackedBeside(request, findings, command);
    std::string demoToWrite;
    if (!request.demo.empty()) {
        bool byName = portPlaysDemoLumps(chosen.port.name);
        if (!byName) demoToWrite = request.demoCachePath;
        command.arguments.push_back("-playdemo");
        command.arguments.push_back(byName ? request.demo : demoToWrite);
    }
    // An export script run by itself would start the app without its grants.
    if (!chosen.port.flatpakApp.empty() && findings.flatpak.empty())
        return failed<LaunchPlan>(shownNameOf(chosen.port) + " is installed, but the flatpak program that starts it is "
                                                             "not (apt install flatpak)");
    if (!chosen.port.flatpakApp.empty())
        command = flatpakCommandOf(chosen.port, command, findings, passedFiles(request, findings, iwad, patches, demoToWrite),
                                   saves);
    LaunchPlan plan{std::move(command), shownNameOf(chosen.port), iwad, std::move(warnings), saves, patches,
                    demoToWrite};
    plan.command.notice = joinedLines(plan.warnings);
    plan.portName = chosen.port.name;
    return succeeded(std::move(plan));
}

namespace {

constexpr size_t LONGEST_SAVE_STEMS = 96;
constexpr size_t SAVE_HASH_DIGITS = 8;

bool holdsLevels(const LaunchRequest& request) {
    return std::any_of(request.files.begin(), request.files.end(), [](const LaunchFile& file) { return !file.levels.empty(); });
}

// A file's stem; an entry of an archive is named by both: "maps-map01".
std::string saveStemOf(const LaunchFile& file) {
    std::string archive;
    std::string entry;
    if (splitArchiveEntryPath(file.hostPath, archive, entry))
        return saveDirectoryName(hostBaseNameOf(archive)) + "-" + saveDirectoryName(hostBaseNameOf(entry));
    return saveDirectoryName(file.hostName);
}

} // namespace

std::string saveDirectoryOf(const LaunchRequest& request, const std::string& savesRoot) {
    if (savesRoot.empty() || !holdsLevels(request)) return {};
    std::string stems;
    std::string paths;
    for (const LaunchFile& file : request.files) {
        stems += (stems.empty() ? "" : "+") + saveStemOf(file);
        paths += (file.hostPath.empty() ? file.dosPath : file.hostPath) + "\n";
    }
    if (stems.size() > LONGEST_SAVE_STEMS) stems.resize(LONGEST_SAVE_STEMS);
    return joinHostPath(savesRoot, stems + "-" + textHashOf({paths}).substr(0, SAVE_HASH_DIGITS));
}

std::string earlierSaveDirectoryOf(const LaunchRequest& request, const std::string& savesRoot) {
    if (savesRoot.empty()) return {};
    for (const LaunchFile& file : request.files)
        if (!file.levels.empty()) return joinHostPath(savesRoot, saveDirectoryName(file.hostName));
    return {};
}
