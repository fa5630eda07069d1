// The look-up before a start: the game directory entered as DOS enters it,
// its own program, the DOS paths of the command line, the source ports,
// the IWAD and DOSBox, all read off the host before anything is planned.
#include "launcher/launch_lookup.h"

#include "platform/host/host_files.h"

#include "platform/archive/archive_cache.h"

#include "analysis/level_detection.h"
#include "analysis/lump_directory.h"
#include "games/iwads.h"
#include "launcher/extra_words.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/game_places.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/text/host_paths.h"
#include "platform/text/split_text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char COM_EXTENSION[] = ".COM";
constexpr char EXE_EXTENSION[] = ".EXE";
constexpr char DOSBOX_PROGRAM[] = "dosbox";
constexpr char FLATPAK_PROGRAM[] = "flatpak";

bool endsWith(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool namesADrive(const std::string& directory) { return directory.size() >= 2 && directory[1] == ':'; }

// The drive letter is taken as it stands: a lower-case one names no drive.
bool enterGameDirectory(const std::string& directory) {
    setDrive(driveNumberOfLetter(directory.empty() ? '\0' : directory[0]));
    return changeDirectory(directory.c_str()) == 0 &&
           (!namesADrive(directory) || currentDrive() == driveNumberOfLetter(upperAscii(directory[0])));
}

// NAME.COM and NAME.EXE are DOS programs whatever they hold: a script or
// an ELF file of that name that came with an add-on never runs on the host.
ProgramKind kindOfProgram(const std::string& hostPath, const std::string& dosName) {
    if (!isRegularFile(hostPath)) return ProgramKind::NotRunnable;
    if (endsWith(dosName, COM_EXTENSION) || endsWith(dosName, EXE_EXTENSION)) return ProgramKind::Dos;
    return isRunnableFile(hostPath) ? ProgramKind::Host : ProgramKind::NotRunnable;
}

void takeProgram(const DirListing& listing, const DirEntryInfo& entry, GameProgram& program) {
    program.hostPath = joinHostPath(listing.hostPath, entry.hostName);
    program.hostName = entry.hostName;
    program.kind = kindOfProgram(program.hostPath, entry.dosName);
}

const DirEntryInfo* hostExecutableNamed(const DirListing& listing, const std::string& name) {
    for (const DirEntryInfo& entry : listing.entries) {
        if (entry.attributes & ATTR_DIRECTORY) continue;
        if (upperCaseAscii(entry.hostName) == upperCaseAscii(name)) return &entry;
    }
    return nullptr;
}

// NAME.COM, then NAME.EXE, then a host program NAME in any case, each only
// from a directory trusted with one (DOSBox mounts the game's directory and
// the drives: a planted DOS program would reach them as a host one would);
// a name with an extension is tried alone.
GameProgram findGameProgram(const std::string& name, const DirListing& listing, bool trusted) {
    GameProgram program;
    bool hasExtension = name.find('.') != std::string::npos;
    std::vector<std::string> dosCandidates;
    if (hasExtension) {
        dosCandidates.push_back(upperCaseAscii(name));
    } else {
        dosCandidates.push_back(upperCaseAscii(name) + COM_EXTENSION);
        dosCandidates.push_back(upperCaseAscii(name) + EXE_EXTENSION);
    }
    for (const std::string& candidate : dosCandidates) {
        program.lookedFor += (program.lookedFor.empty() ? "" : ", ") + candidate;
        const DirEntryInfo* entry = findEntryByDosName(listing, candidate);
        if (entry == nullptr || (entry->attributes & ATTR_DIRECTORY)) continue;
        if (!trusted) {
            program.untrustedProgram = entry->hostName;
            return program;
        }
        takeProgram(listing, *entry, program);
        return program;
    }
    if (hasExtension) return program;
    const DirEntryInfo* entry = hostExecutableNamed(listing, name);
    if (!trusted) {
        if (entry != nullptr) program.untrustedProgram = entry->hostName;
        return program;
    }
    program.lookedFor += ", " + lowerCaseAscii(name);
    if (entry != nullptr) takeProgram(listing, *entry, program);
    return program;
}

bool isAbsoluteDosPath(const std::string& word) {
    return word.size() >= 3 && word[1] == ':' && (word[2] == '\\' || word[2] == '/') &&
           driveMapped(driveIndexOfLetter(word[0]));
}

void resolveWords(const std::vector<std::string>& words, LaunchFindings& findings) {
    for (const std::string& word : words) {
        DosLocation location;
        if (!isAbsoluteDosPath(word) || !resolveDosPath(word, location)) continue;
        findings.wordPaths[word] = WordPath{hostPathOf(location), location.isDirectory};
    }
}

// A port installed as a Flatpak is known by the export script's name,
// its app id; the script is never run, as flatpak itself starts the app
// with the directories it needs granted.
PortCandidate candidateAt(const std::string& path) {
    PortCandidate candidate;
    candidate.path = path;
    if (const FlatpakPort* flatpak = flatpakPort(hostBaseNameOf(path))) {
        candidate.name = flatpak->program;
        candidate.flatpakApp = flatpak->appId;
    } else {
        candidate.name = programNameOf(path);
    }
    return candidate;
}

std::vector<std::string> flatpakExportDirectories() {
    return {SYSTEM_FLATPAK_EXPORTS, xdgHome(XdgHome::Data) + USER_FLATPAK_EXPORTS};
}

void lookUpUsersPort(LaunchFindings& findings) {
    std::string variable = environmentValue(PORT_VARIABLE);
    if (!variable.empty()) {
        findings.usersPortSource = PortChoiceSource::Variable;
        findings.usersPortValue = variable;
        std::optional<std::string> path;
        if (variable.find('/') != std::string::npos) {
            if (isRunnableFile(variable)) path = absoluteHostPath(variable);
        } else {
            path = findHostProgram(variable);
            for (const std::string& directory : flatpakExportDirectories())
                if (!path && isRunnableFile(joinHostPath(directory, variable))) path = joinHostPath(directory, variable);
        }
        findings.usersPort = path ? succeeded(candidateAt(*path))
                                  : failed<PortCandidate>(std::string(PORT_VARIABLE) + " names " + variable +
                                                          ", which is no program that can be run");
        return;
    }
    std::string link = joinHostPath(homeDirectory(), PORT_LINK_NAME);
    if (!somethingAt(link)) return;
    findings.usersPortSource = PortChoiceSource::Link;
    std::optional<std::string> target = resolvedPath(link);
    findings.usersPort = target && isRunnableFile(*target)
                             ? succeeded(candidateAt(*target))
                             : failed<PortCandidate>(std::string(PORT_LINK_SHOWN) +
                                                     " points at no program that can be run");
}

void lookUpInstalledPorts(LaunchFindings& findings) {
    for (const char* name : PORT_SEARCH_ORDER)
        if (std::optional<std::string> path = findHostProgram(name)) findings.installedPorts.push_back(candidateAt(*path));
    findings.portPlaces = gameProgramDirectories();
    // A Flatpak's export script is a port even without the flatpak program,
    // so that the plan can say that program is what is missing.
    for (const std::string& directory : flatpakExportDirectories()) {
        findings.portPlaces.push_back(directory);
        for (const FlatpakPort& port : FLATPAK_PORTS) {
            std::string script = joinHostPath(directory, port.appId);
            if (isRunnableFile(script)) findings.installedPorts.push_back(candidateAt(script));
        }
    }
}

// A place of the search may name the IWAD file itself, as the ports take it.
std::optional<std::string> iwadAt(const std::string& place, const std::string& name) {
    if (isRegularFile(place)) {
        if (lowerCaseAscii(hostBaseNameOf(place)) == name) return place;
        return std::nullopt;
    }
    return fileNamedInAnyCase(place, name);
}

// What the IWAD holds, by the lumps that tell the editions apart; nothing
// known of a file whose directory cannot be read.
IwadEdition editionOfIwad(const std::string& hostPath) {
    DosFile* file = openHostFile(hostPath, "rb");
    if (file == nullptr) return IwadEdition::Unknown;
    LumpReader reader = startLumpReader(file);
    closeFile(file);
    IwadLumps lumps;
    lumps.e1m1 = lastLumpNamed(reader, "E1M1") >= 0;
    lumps.e2m1 = lastLumpNamed(reader, "E2M1") >= 0;
    lumps.e4m1 = lastLumpNamed(reader, "E4M1") >= 0;
    lumps.map01 = lastLumpNamed(reader, "MAP01") >= 0;
    lumps.freedoom = lastLumpNamed(reader, "FREEDOOM") >= 0;
    lumps.freedm = lastLumpNamed(reader, "FREEDM") >= 0;
    lumps.bfgMenu = lastLumpNamed(reader, "DMENUPIC") >= 0;
    return iwadEditionOf(lumps);
}

bool iwadHoldsLevel(const std::string& hostPath, const char* level) {
    DosFile* file = openHostFile(hostPath, "rb");
    if (file == nullptr) return false;
    LumpReader reader = startLumpReader(file);
    closeFile(file);
    return lastLumpNamed(reader, level) >= 0;
}

bool hasEpisodeFour(const LaunchRequest& request) {
    for (const LaunchFile& file : request.files)
        for (const LaunchLevel& level : file.levels)
            if (LevelName name = parseLevelName(level.level); name.game == 1 && name.episode == 4) return true;
    return false;
}

bool startsAnAddOn(const LaunchRequest& request) {
    for (const LaunchFile& file : request.files)
        if (file.kind != WadKind::Iwad) return true;
    return false;
}

// The libraries of the Steam roots below the home directory: each root,
// and every library its libraryfolders.vdf lists, each once, links followed.
std::vector<std::string> steamLibraries(const std::string& home) {
    std::vector<std::string> libraries;
    for (const char* root : STEAM_ROOTS) {
        std::string steam = home + root;
        if (!hostPathStatus(steam).isDirectory) continue;
        std::vector<std::string> listed{steam};
        if (std::optional<std::string> vdf = readFileStart(steam + STEAM_LIBRARIES, STEAM_LIBRARIES_MOST_BYTES))
            for (std::string& path : steamLibraryPaths(*vdf)) listed.push_back(std::move(path));
        for (const std::string& library : listed)
            if (std::optional<std::string> resolved = resolvedPath(library); resolved && libraries.size() < STORE_LIBRARIES_MOST)
                addOnce(libraries, *resolved);
    }
    return libraries;
}

std::vector<std::string> sortedDirectoriesIn(const std::string& directory) {
    std::vector<std::string> names = directoriesIn(directory, STORE_GAMES_MOST);
    std::sort(names.begin(), names.end());
    return names;
}

// The stores' IWAD folders that are there: GAME/base and GAME/rerelease of
// every Steam library's games, then each GOG game's folder and those of it.
std::vector<std::string> storeIwadFolders(const std::string& home) {
    std::vector<std::string> folders;
    if (home.empty()) return folders;
    auto addGameFolders = [&](const std::string& game) {
        for (const char* folder : STORE_IWAD_FOLDERS)
            if (std::string path = joinHostPath(game, folder); hostPathStatus(path).isDirectory) addOnce(folders, path);
    };
    for (const std::string& library : steamLibraries(home))
        for (const std::string& game : sortedDirectoriesIn(library + STEAM_GAMES))
            addGameFolders(joinHostPath(library + STEAM_GAMES, game));
    for (const std::string& game : sortedDirectoriesIn(home + GOG_GAMES)) {
        addOnce(folders, joinHostPath(home + GOG_GAMES, game));
        addGameFolders(joinHostPath(home + GOG_GAMES, game));
    }
    return folders;
}

// Every IWAD of the game that fits the request, in the order of the names
// and each name in every place, each once; the first is the one taken.
// Never the shareware one for an add-on, and for an add-on with levels of
// episode 4 one that holds them.
Result<std::string> lookUpIwads(const LaunchRequest& request, const std::string& gameDirectory,
                                std::vector<std::string>& found) {
    bool doom2 = !request.doom1;
    IwadEnvironment environment{gameDirectory,
                                environmentValue("DOOMWADDIR"),
                                environmentValue("DOOMWADPATH"),
                                xdgHome(XdgHome::Data),
                                environmentValue("XDG_DATA_DIRS"),
                                storeIwadFolders(homeDirectory())};
    std::vector<std::string> places = iwadDirectories(environment);
    bool addOn = startsAnAddOn(request);
    bool episodeFour = !doom2 && hasEpisodeFour(request);
    for (const std::string& name : iwadNames(doom2)) {
        if (addOn && isSharewareIwad(name)) continue;
        for (const std::string& place : places) {
            std::optional<std::string> iwad = iwadAt(place, name);
            if (!iwad || (episodeFour && !iwadHoldsLevel(*iwad, "E4M1"))) continue;
            // A file is taken for what it holds, whatever its name says.
            if (!editionPlaysTheGame(editionOfIwad(*iwad), doom2, addOn)) continue;
            // The game starts in its own directory: the path is made absolute.
            std::string path = absoluteHostPath(*iwad);
            if (std::find(found.begin(), found.end(), path) == found.end()) found.push_back(path);
        }
    }
    if (!found.empty()) return succeeded(found.front());
    return failed<std::string>(noIwadFailure(doom2, places, addOn, episodeFour));
}

std::string savesRoot() {
    if (environmentHas(SAVES_VARIABLE)) return environmentValue(SAVES_VARIABLE);
    return xdgHome(XdgHome::Data) + SAVES_BELOW_DATA_HOME;
}

bool isAbsoluteDirectory(const std::string& directory) {
    return (directory.size() >= 3 && directory[1] == ':' && (directory[2] == '\\' || directory[2] == '/')) ||
           (!directory.empty() && directory[0] == '/');
}

// A word of a start directory's KERDAL.CFG that names a file there is
// given as its absolute path, since the game starts elsewhere.
void resolveStartDirectoryWords(const LaunchRequest& request, const std::string& startDirectory,
                                LaunchFindings& findings) {
    if (!request.extraWordsOfStartDirectory) return;
    for (const std::string& word : splitExtraWords(request.extraParameters.c_str())) {
        if (word.empty() || word[0] == '-' || findings.wordPaths.count(word) != 0) continue;
        std::string path = joinHostPath(startDirectory, word);
        if (isRegularFile(path)) findings.wordPaths[word] = WordPath{path, false};
    }
}

// A file inside an archive is started from the cache file it is unpacked
// to; the words that name it, and its DEHACKED, are given that file.
void noteArchiveEntries(const LaunchRequest& request, LaunchFindings& findings) {
    for (auto& [word, path] : findings.wordPaths) {
        std::string target = path.isDirectory ? std::string() : unpackedPathOf(path.hostPath);
        if (target.empty()) continue;
        findings.unpacked[path.hostPath] = target;
        path.hostPath = target;
    }
    for (const LaunchFile& file : request.files)
        if (std::string target = unpackedPathOf(file.dehackedBeside); !target.empty()) findings.unpacked[file.dehackedBeside] = target;
}

} // namespace

LaunchFindings lookUpLaunch(const LaunchRequest& request) {
    LaunchFindings findings;
    std::string startDirectory = hostPathOf(driveCurrentDirectory(currentDriveIndex()));
    findings.gameDirectoryEntered = enterGameDirectory(request.gameDirectory);
    const DosLocation& here = driveCurrentDirectory(currentDriveIndex());
    findings.gameDirectoryHost = hostPathOf(here);
    findings.gameDirectoryDos = dosPathOf(here);
    // A program of the host is taken only from a directory that the user's
    // own configuration names: the start directory is usually where
    // downloaded add-ons were unpacked.
    bool trusted =
        request.usersOwnConfiguration && findings.gameDirectoryEntered && isAbsoluteDirectory(request.gameDirectory);
    if (auto listing = listHostDirectory(findings.gameDirectoryHost))
        findings.program = findGameProgram(gameProgramName(request.doom1), *listing, trusted);
    resolveWords(gameWords(request), findings);
    resolveStartDirectoryWords(request, startDirectory, findings);
    noteArchiveEntries(request, findings);
    if (std::optional<std::string> flatpak = findHostProgram(FLATPAK_PROGRAM)) findings.flatpak = *flatpak;
    lookUpUsersPort(findings);
    lookUpInstalledPorts(findings);
    findings.iwad = lookUpIwads(request, findings.gameDirectoryHost, findings.iwadsFound);
    findings.savesRoot = savesRoot();
    findings.saveDirectory = saveDirectoryOf(request, findings.savesRoot);
    // Saves made before the directory's name told files of one stem apart are still theirs.
    std::string earlier = earlierSaveDirectoryOf(request, findings.savesRoot);
    if (!findings.saveDirectory.empty() && !somethingAt(findings.saveDirectory) && hostPathStatus(earlier).isDirectory)
        findings.saveDirectory = earlier;
    // Found before the start, so that the plan goes without the option and says why.
    if (!findings.saveDirectory.empty()) findings.savesFailure = whyDirectoryCannotBeMade(findings.saveDirectory);
    if (std::optional<std::string> dosbox = findHostProgram(DOSBOX_PROGRAM)) findings.dosbox = *dosbox;
    findings.headless = !displayAvailable();
    findings.homeDirectory = homeDirectory();
    return findings;
}

std::string iwadOfAnAddOnFrom(const std::string& gameDirectory, bool doom2) {
    LaunchRequest request;
    request.doom1 = !doom2;
    request.files.push_back(LaunchFile{});
    request.files.back().kind = WadKind::Pwad;
    std::vector<std::string> found;
    Result<std::string> iwad = lookUpIwads(request, gameDirectory, found);
    return iwad.ok() ? *iwad : std::string();
}
