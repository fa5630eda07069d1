// The plan of a start, from the request and what the look-up found: the
// game directory's own program, a DOS one through DOSBox, else the source
// port of the host with the game's IWAD.
#include "launcher/launch_plan.h"

#include "launcher/dosbox_command.h"
#include "launcher/extra_words.h"
#include "launcher/warp_arguments.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/text/escaped_text.h"
#include "platform/text/split_text.h"

#include <algorithm>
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
        if (file.needs.known && (!needs.known || file.needs.family > needs.family)) needs = file.needs;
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
    if (needs.known && !portPlays(chosen.port.name, needs.family))
        chosen.notice = "kerdal: " + escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) +
                        "; starting " + escapedForTerminal(chosen.port.name) + " as " +
                        userChoiceShown(findings.usersPortSource) + " says";
    return chosen;
}

ChosenPort wellKnownPort(const LaunchFindings& findings, const PortNeeds& needs) {
    std::vector<std::string> installed;
    for (const PortCandidate& port : findings.installedPorts) {
        if (!needs.known || portPlays(port.name, needs.family)) return {port, {}, false, {}};
        if (std::find(installed.begin(), installed.end(), port.name) == installed.end()) installed.push_back(port.name);
    }
    if (!installed.empty())
        return {{}, {}, true,
                escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) + "; installed: " +
                    joinedList(installed) + "; install " + PORT_TO_INSTALL[static_cast<size_t>(needs.family)] +
                    ", or name a port in DOOMPORT"};
    std::vector<std::string> searched(std::begin(PORT_SEARCH_ORDER), std::end(PORT_SEARCH_ORDER));
    return {{}, {}, false,
            "no source port is installed (looked for " + joinedList(searched, " and ") + " on the PATH and in " +
                joinedList(findings.portPlaces) + "); install one, such as chocolate-doom, or name one in DOOMPORT"};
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
Result<LaunchPlan> planSourcePort(const LaunchRequest& request, const std::vector<std::string>& words,
                                  const LaunchFindings& findings) {
    PortNeeds needs = needsOfFiles(request.files);
    ChosenPort chosen = choosePort(findings, needs);
    if (!chosen.failure.empty())
        return failed<LaunchPlan>(chosen.someInstalled ? chosen.failure
                                                       : missingProgram(request, findings) + ", and " +
                                                             chosen.failure + ".");
    std::vector<std::string> leadingWords;
    if (!holdsWord(words, {"-iwad"})) {
        if (!findings.iwad.ok())
            return failed<LaunchPlan>(hostBaseNameOf(chosen.port.path) + " is installed, but " + findings.iwad.failure +
                                      ".");
        leadingWords = {"-iwad", *findings.iwad};
    }
    if (portTakesComplevel(chosen.port.name) && needs.known && needs.complevel != NO_COMPLEVEL &&
        !holdsWord(words, {"-complevel", "-cl"})) {
        leadingWords.push_back("-complevel");
        leadingWords.push_back(std::to_string(needs.complevel));
    }
    HostCommand command = commandOf(chosen.port.path, leadingWords, words, findings);
    command.notice = chosen.notice;
    return readyPlan(std::move(command), hostBaseNameOf(chosen.port.path));
}

void addWarpWords(const LaunchRequest& request, std::vector<std::string>& words) {
    if (request.warpLevel.empty()) return;
    words.push_back("-warp");
    if (request.doom1) {
        Doom1Warp warp = doom1WarpArguments(request.warpLevel.c_str());
        words.push_back(warp.episode);
        words.push_back(warp.mission);
    } else {
        words.push_back(doom2WarpArgument(request.warpLevel.c_str()));
    }
}

} // namespace

const char* gameProgramName(bool doom1) { return doom1 ? "DOOM" : "DOOM2"; }

// The game warps to the file's first level; a file without levels (a
// sound or graphics add-on) starts as the game does. An IWAD is the game
// itself, not an add-on to another one.
std::vector<std::string> gameWords(const LaunchRequest& request) {
    std::vector<std::string> words;
    addWarpWords(request, words);
    if (request.skill != 0) {
        words.push_back("-skill");
        words.push_back(std::to_string(request.skill));
    }
    for (const LaunchFile& file : request.files) {
        words.push_back(file.kind == WadKind::Iwad ? "-iwad" : "-file");
        words.push_back(file.dosPath);
    }
    for (std::string& word : splitExtraWords(request.extraParameters.c_str())) words.push_back(std::move(word));
    return words;
}

Result<LaunchPlan> planLaunch(const LaunchRequest& request, const LaunchFindings& findings) {
    std::vector<std::string> words = gameWords(request);
    switch (findings.program.kind) {
    case ProgramKind::Missing: return planSourcePort(request, words, findings);
    case ProgramKind::NotRunnable:
        return failed<LaunchPlan>(notStarted(findings.program.hostName, findings) +
                                  "it is not a program that can be run");
    case ProgramKind::Host:
        return readyPlan(commandOf(findings.program.hostPath, {}, words, findings), findings.program.hostName);
    case ProgramKind::Dos: return planDosProgram(words, findings);
    }
    return failed<LaunchPlan>("nothing to start");
}
