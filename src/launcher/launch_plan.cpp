// The plan of a start, from the request and what the look-up found: the
// game directory's own program, a DOS one through DOSBox, else the source
// port of the host with the game's IWAD.
#include "launcher/launch_plan.h"

#include "analysis/level_detection.h"
#include "launcher/dosbox_command.h"
#include "launcher/extra_words.h"
#include "launcher/warp_arguments.h"
#include "platform/text/ascii_case.h"
#include "platform/text/escaped_text.h"
#include "platform/text/split_text.h"
#include "platform/text/host_paths.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr char SHOWN_PORT_VARIABLE[] = "DOOMPORT";

std::string dosCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) line += (i == 0 ? "" : " ") + words[i];
    return line;
}

bool holdsWord(const std::vector<std::string>& words, std::initializer_list<const char*> wanted) {
    for (const std::string& word : words)
        for (const char* each : wanted)
            if (lowerCaseAscii(word) == each) return true;
    return false;
}

// The words as a host program takes them: empty slots dropped, and every
// DOS path of a file or directory on a drive given as its host path.
std::vector<std::string> hostWords(const std::vector<std::string>& words, const LaunchFindings& findings) {
    std::vector<std::string> host;
    for (const std::string& word : words) {
        if (word.empty()) continue;
        auto path = findings.wordPaths.find(word);
        host.push_back(path != findings.wordPaths.end() ? path->second.hostPath : word);
    }
    return host;
}

HostCommand commandOf(const std::string& program, std::vector<std::string> leadingWords,
                      const std::vector<std::string>& words, const LaunchFindings& findings) {
    HostCommand command;
    command.program = program;
    command.arguments.push_back(program);
    command.arguments.insert(command.arguments.end(), leadingWords.begin(), leadingWords.end());
    for (std::string& word : hostWords(words, findings)) command.arguments.push_back(std::move(word));
    command.workingDirectory = findings.gameDirectoryHost;
    return command;
}

Result<LaunchPlan> readyPlan(HostCommand command, const std::string& programName) {
    return succeeded(LaunchPlan{std::move(command), programName});
}

std::string notStarted(const std::string& program, const LaunchFindings& findings) {
    return program + " in " + findings.gameDirectoryDos + " not started: ";
}

Result<LaunchPlan> planDosProgram(const std::vector<std::string>& words, const LaunchFindings& findings) {
    DosboxRequest request;
    request.dosbox = findings.dosbox;
    request.programName = findings.program.hostName;
    request.gameDirectory = findings.gameDirectoryHost;
    request.commandLine = dosCommandLine(words);
    for (const std::string& word : splitAt(request.commandLine, " ", EmptyParts::Drop)) {
        auto path = findings.wordPaths.find(word);
        bool namesFile = path != findings.wordPaths.end() && !path->second.isDirectory;
        request.words.push_back({word, namesFile ? path->second.hostPath : std::string()});
    }
    request.headless = findings.headless;
    Result<HostCommand> dosbox = planDosboxCommand(request);
    if (!dosbox.ok()) return failed<LaunchPlan>(notStarted(findings.program.hostName, findings) + dosbox.failure);
    return readyPlan(*dosbox, findings.program.hostName);
}

// The needs of the whole set: the most a file of it asks, with that
// file's reason.
PortNeeds needsOfFiles(const std::vector<LaunchFile>& files) {
    PortNeeds needs;
    for (const LaunchFile& file : files)
        if (file.needs.known && (!needs.known || file.needs.wad.family > needs.wad.family)) needs = file.needs;
    if (files.size() > 1 && !needs.wad.reason.empty()) needs.wad.reason = needs.fileName + ": " + needs.wad.reason;
    // ZDoom only for Hexen-format maps holds for the set only when no file needs it for more.
    for (const LaunchFile& file : files)
        if (file.needs.wad.family == PortFamily::Zdoom && !file.needs.wad.onlyHexenFormat) needs.wad.onlyHexenFormat = false;
    return needs;
}

// A demo needs a port of its version's family too.
PortNeeds needsOfRequest(const LaunchRequest& request) {
    PortNeeds needs = needsOfFiles(request.files);
    if (!request.demo.empty() && needs.known && request.demoFamily > needs.wad.family) {
        needs.wad.family = request.demoFamily;
        needs.wad.reason = request.demo + ": a demo of the " + familyTitle(request.demoFamily) + " family";
        needs.wad.onlyHexenFormat = false;
    }
    return needs;
}

std::string userChoiceShown(PortChoiceSource source) {
    return source == PortChoiceSource::Variable ? SHOWN_PORT_VARIABLE : PORT_LINK_SHOWN;
}

struct ChosenPort {
    PortCandidate port;
    std::string notice;
    bool someInstalled = false; // ports are installed, but none plays the file
    std::string failure;
};

// The user's own choice stands whatever the file needs; the notice says
// so when the file needs more than that port plays.
ChosenPort usersPort(const LaunchFindings& findings, const PortNeeds& needs) {
    ChosenPort chosen{{}, {}, false, findings.usersPort.failure};
    if (!findings.usersPort.ok()) return chosen;
    chosen.port = *findings.usersPort;
    if (!portPlaysNeeds(chosen.port.name, needs))
        chosen.notice = "kerdal: " + escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) +
                        "; starting " + escapedForTerminal(chosen.port.name) + " as " +
                        userChoiceShown(findings.usersPortSource) + " says";
    return chosen;
}

ChosenPort wellKnownPort(const LaunchFindings& findings, const PortNeeds& needs) {
    std::vector<std::string> installed;
    for (const PortCandidate& port : findings.installedPorts) {
        if (portPlaysNeeds(port.name, needs)) return {port, {}, false, {}};
        if (std::find(installed.begin(), installed.end(), port.name) == installed.end()) installed.push_back(port.name);
    }
    if (!installed.empty())
        return {{}, {}, true,
                escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) + "; installed: " +
                    joinedList(installed) + "; " + installAdvice(needs.wad.family) + ", or name a port in DOOMPORT"};
    std::vector<std::string> searched(std::begin(PORT_SEARCH_ORDER), std::end(PORT_SEARCH_ORDER));
    return {{}, {}, false,
            "no source port is installed (looked for " + joinedList(searched, " and ") + " on the PATH and in " +
                joinedList(findings.portPlaces) + "); " + installAdvice(needs.wad.family) + ", or name a port in DOOMPORT"};
}

ChosenPort choosePort(const LaunchFindings& findings, const PortNeeds& needs) {
    if (findings.usersPortSource != PortChoiceSource::None) return usersPort(findings, needs);
    return wellKnownPort(findings, needs);
}

std::string missingProgram(const LaunchRequest& request, const LaunchFindings& findings) {
    std::string missing = std::string(gameProgramName(request.doom1)) + " not found in " + findings.gameDirectoryDos +
                          " (looked for " + findings.program.lookedFor + ")";
    if (!findings.program.untrustedProgram.empty())
        missing += "; the program " + findings.program.untrustedProgram +
                   " there was not run, as your own KERDAL.CFG (in ~/.config/kerdal) does not name that directory";
    return missing;
}

// Nothing to start in the game directory: the source port of the host,
// with the game's IWAD unless the words name one, and -complevel for a
// port that takes it unless the words set one.
// "dsda-doom (as doom)" for a link of another name, "uzdoom (Flatpak
// org.zdoom.UZDoom)" for a Flatpak, else the program's own name.
std::string shownNameOf(const PortCandidate& port) {
    if (!port.flatpakApp.empty()) return port.name + " (Flatpak " + port.flatpakApp + ")";
    std::string file = hostBaseNameOf(port.path);
    return file == port.name ? file : port.name + " (as " + file + ")";
}

bool isRegularPathWord(const std::string& word, const LaunchFindings& findings) {
    for (const auto& [dosPath, path] : findings.wordPaths)
        if (path.hostPath == word) return !path.isDirectory;
    return true;
}

void addOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// A Flatpak's sandbox sees no more of the host than its start grants:
// read access to the directory of every file on the command line.
HostCommand flatpakCommandOf(const PortCandidate& port, const HostCommand& direct, const LaunchFindings& findings,
                             const std::string& saves) {
    std::vector<std::string> directories;
    for (size_t i = 1; i < direct.arguments.size(); ++i) {
        const std::string& word = direct.arguments[i];
        if (word.empty() || word[0] != '/' || word == saves) continue;
        addOnce(directories, isRegularPathWord(word, findings) ? hostDirectoryOf(word) : word);
    }
    HostCommand command;
    command.program = findings.flatpak;
    command.arguments = {findings.flatpak, "run"};
    const FlatpakPort* flatpak = flatpakPort(port.flatpakApp);
    if (flatpak != nullptr && flatpak->command[0] != '\0')
        command.arguments.push_back(std::string("--command=") + flatpak->command);
    for (const std::string& directory : directories) command.arguments.push_back("--filesystem=" + directory + ":ro");
    if (!saves.empty()) command.arguments.push_back("--filesystem=" + saves); // its saves are written there
    command.arguments.push_back(port.flatpakApp);
    command.arguments.insert(command.arguments.end(), direct.arguments.begin() + 1, direct.arguments.end());
    command.workingDirectory = direct.workingDirectory;
    command.environment = direct.environment;
    return command;
}

// What the start would print before the game: the user's port outside the
// verdict, extra words of a KERDAL.CFG that is not the user's own.
std::vector<std::string> startWarnings(const LaunchRequest& request, const ChosenPort& chosen) {
    std::vector<std::string> warnings;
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

// The save directory of the first file that holds levels, for a port
// that takes a save option, unless the words name one or saves are off.
std::string saveDirectoryFor(const LaunchRequest& request, const std::vector<std::string>& words,
                             const PortCandidate& port, const LaunchFindings& findings) {
    if (saveOptionOf(port.name).empty()) return {};
    for (const char* option : SAVE_OPTIONS)
        if (holdsWord(words, {option})) return {};
    return saveDirectoryOf(request, findings.savesRoot);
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

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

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
    // A demo tells the port its own compatibility.
    int complevel = request.demo.empty() ? complevelForPort(chosen.port.name, needs) : NO_COMPLEVEL;
    if (complevel != NO_COMPLEVEL && !holdsWord(words, {"-complevel", "-cl"})) {
        leadingWords.push_back("-complevel");
        leadingWords.push_back(std::to_string(complevel));
    }
    std::vector<std::string> warnings = startWarnings(request, chosen);
    std::string saves = saveDirectoryFor(request, words, chosen.port, findings);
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
    if (!chosen.port.flatpakApp.empty() && !findings.flatpak.empty())
        command = flatpakCommandOf(chosen.port, command, findings, saves);
    LaunchPlan plan{std::move(command), shownNameOf(chosen.port), iwad, std::move(warnings), saves, patches,
                    demoToWrite};
    plan.command.notice = joinedLines(plan.warnings);
    return succeeded(std::move(plan));
}

// 1 for an ExMy of DOOM, 2 for a MAPnn of DOOM 2, 0 for any other marker.
int gameOfLevel(const std::string& level) { return parseLevelName(level).game; }

bool levelsKnown(const LaunchRequest& request) {
    for (const LaunchFile& file : request.files)
        if (!file.levels.empty()) return true;
    return false;
}

// The warp arguments read from fixed positions of the level's name, as
// DOS passes them: "2" "5" for E2M5, "07" for MAP07.
std::vector<std::string> fixedWarpWords(const std::string& level, bool doom1) {
    if (!doom1) return {doom2WarpArgument(level.c_str())};
    Doom1Warp warp = doom1WarpArguments(level.c_str());
    return {warp.episode, warp.mission};
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The level the warp arguments take the game to, or empty when they name none.
std::string levelOfWarpWords(const std::vector<std::string>& words, bool doom1) {
    if (doom1) {
        if (words.size() != 2 || words[0].size() != 1 || words[1].size() != 1) return {};
        std::string level = "E" + words[0] + "M" + words[1];
        return gameOfLevel(level) == 1 ? level : std::string();
    }
    if (words.size() != 1 || !allDigits(words[0]) || std::stoi(words[0]) == 0) return {};
    char level[8];
    std::snprintf(level, sizeof(level), "MAP%02d", std::stoi(words[0]));
    return level;
}

// The file whose levels the game shows first: the last of the set that
// holds levels of the game started.
const LaunchFile* fileOfTheLevels(const LaunchRequest& request) {
    int game = request.doom1 ? 1 : 2;
    for (auto file = request.files.rbegin(); file != request.files.rend(); ++file)
        for (const LaunchLevel& level : file->levels)
            if (gameOfLevel(level.level) == game) return &*file;
    return nullptr;
}

const LaunchLevel* levelOf(const LaunchFile* file, const std::string& name) {
    if (file == nullptr) return nullptr;
    const LaunchLevel* found = nullptr;
    for (const LaunchLevel& level : file->levels)
        if (level.level == name) found = &level; // a later entry of the same name is the one played
    return found;
}

// The -warp arguments: those of the level warpTarget names; the file's
// first level keeps the words its fixed positions give.
std::vector<std::string> warpWords(const LaunchRequest& request) {
    // Without the file's levels, the fixed positions are all there is to go by.
    if (!levelsKnown(request)) return request.warpLevel.empty() ? std::vector<std::string>{}
                                                                  : fixedWarpWords(request.warpLevel, request.doom1);
    std::string target = warpTarget(request);
    if (target.empty()) return {};
    if (!request.levelChosen && target == levelOfWarpWords(fixedWarpWords(request.warpLevel, request.doom1), request.doom1))
        return fixedWarpWords(request.warpLevel, request.doom1);
    return fixedWarpWords(target, request.doom1);
}

void addWarpWords(const LaunchRequest& request, std::vector<std::string>& words) {
    std::vector<std::string> warp = warpWords(request);
    if (warp.empty()) return;
    words.push_back("-warp");
    words.insert(words.end(), warp.begin(), warp.end());
}

// The level warped to must have a player 1 start: every port stops on it otherwise.
std::string levelRefusal(const LaunchRequest& request) {
    std::string target = warpTarget(request);
    const LaunchLevel* level = levelOf(fileOfTheLevels(request), target);
    if (level == nullptr || level->player1) return {};
    std::string fileName = escapedForTerminal(fileOfTheLevels(request)->hostName);
    return target + " of " + fileName + (level->things ? " has no player 1 start" : " has no things at all") +
           ", so no port can start it; choose another level on the level screen (F3)";
}

} // namespace

const char* gameProgramName(bool doom1) { return doom1 ? "DOOM" : "DOOM2"; }

std::string saveDirectoryOf(const LaunchRequest& request, const std::string& savesRoot) {
    if (savesRoot.empty()) return {};
    for (const LaunchFile& file : request.files)
        if (!file.levels.empty()) return joinHostPath(savesRoot, saveDirectoryName(file.hostName));
    return {};
}

int gameOfLevels(const LaunchFile& file) {
    int game = 0;
    for (const LaunchLevel& level : file.levels) {
        int own = gameOfLevel(level.level);
        if (own == 0) continue;
        if (game != 0 && own != game) return 0;
        game = own;
    }
    return game;
}

std::string warpTarget(const LaunchRequest& request) {
    int game = request.doom1 ? 1 : 2;
    if (request.levelChosen) return gameOfLevel(request.warpLevel) == game ? request.warpLevel : std::string();
    if (request.warpLevel.empty()) return {};
    const LaunchFile* file = fileOfTheLevels(request);
    std::string fixed = levelOfWarpWords(fixedWarpWords(request.warpLevel, request.doom1), request.doom1);
    if (!fixed.empty() && levelOf(file, fixed) != nullptr) return fixed;
    if (file != nullptr)
        for (const LaunchLevel& level : file->levels)
            if (gameOfLevel(level.level) == game) return level.level;
    return {};
}

// The game warps to the file's first level; a file without levels (a
// sound or graphics add-on) starts as the game does. An IWAD is the game
// itself, not an add-on to another one.
std::vector<std::string> gameWords(const LaunchRequest& request) {
    std::vector<std::string> words;
    // A demo plays back its own level and skill.
    if (request.demo.empty()) addWarpWords(request, words);
    if (request.skill != 0 && request.demo.empty()) {
        words.push_back("-skill");
        words.push_back(std::to_string(request.skill));
    }
    // An IWAD of the set is the game itself; the add-ons follow one -file
    // in the order they load.
    bool fileWordGiven = false;
    for (const LaunchFile& file : request.files)
        if (file.kind == WadKind::Iwad) words.insert(words.end(), {"-iwad", file.dosPath});
    for (const LaunchFile& file : request.files) {
        if (file.kind == WadKind::Iwad) continue;
        if (!fileWordGiven) words.push_back("-file");
        fileWordGiven = true;
        words.push_back(file.dosPath);
    }
    for (std::string& word : splitExtraWords(request.extraParameters.c_str())) words.push_back(std::move(word));
    return words;
}

namespace {

Result<LaunchPlan> planOfProgram(const LaunchRequest& request, const LaunchFindings& findings) {
    std::vector<std::string> words = gameWords(request);
    switch (findings.program.kind) {
    case ProgramKind::Missing: return planSourcePort(request, words, findings);
    case ProgramKind::NotRunnable:
        return failed<LaunchPlan>(notStarted(findings.program.hostName, findings) +
                                  "it is not a program that can be run");
    case ProgramKind::Host:
        return readyPlan(commandOf(findings.program.hostPath, {}, words, findings), findings.program.hostName);
    case ProgramKind::Dos:
        // DOS sees the directory's own files only: nothing inside an archive.
        if (!findings.unpacked.empty())
            return failed<LaunchPlan>(notStarted(findings.program.hostName, findings) +
                                      "a DOS game cannot read a file inside an archive");
        return planDosProgram(words, findings);
    }
    return failed<LaunchPlan>("nothing to start");
}

} // namespace

Result<LaunchPlan> planLaunch(const LaunchRequest& request, const LaunchFindings& findings) {
    std::string refusal = request.demo.empty() ? levelRefusal(request) : std::string();
    if (!refusal.empty()) return failed<LaunchPlan>(refusal);
    Result<LaunchPlan> plan = planOfProgram(request, findings);
    if (!plan.ok()) return plan;
    for (const auto& [entry, target] : findings.unpacked) plan.value->toUnpack.push_back(entry);
    return plan;
}
