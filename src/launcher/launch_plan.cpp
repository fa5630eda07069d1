// The plan of a start, from the request and what the look-up found: the
// game directory's own program, a DOS one through DOSBox, else the source
// port of the host with the game's IWAD.
#include "launcher/launch_plan.h"

#include "launcher/dosbox_command.h"
#include "launcher/plan_parts.h"
#include "platform/text/ascii_case.h"
#include "platform/text/split_text.h"

namespace {

// Empty slots are joined like the others, so the words "-skill", "" and "3" give "-skill", two
// spaces, then "3". No words give an empty line.
std::string dosCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) line += (i == 0 ? "" : " ") + words[i];
    return line;
}

// The words as a host program takes them: empty slots dropped, and every
// DOS path of a file or directory on a drive given as its host path.
std::vector<std::string> hostWords(const std::vector<std::string>& words, const LaunchFindings& findings) {
    std::vector<std::string> host;
    for (const std::string& word : words) {
        if (word.empty()) continue;
        auto path = findings.wordPaths.find(word);
        // The word must match its key exactly, case included. Besides DOS paths the map can hold
        // file names from the start directory's KERDAL.CFG, and for a file inside an archive its
        // path is already the cache file. Options such as "-skill" are not in it and pass
        // unchanged.
        host.push_back(path != findings.wordPaths.end() ? path->second.hostPath : word);
    }
    return host;
}

// Only the command and the name are set here; the IWAD, save directory and port name stay empty,
// as the game's own program gets none from this plan.
Result<LaunchPlan> readyPlan(HostCommand command, const std::string& programName) {
    return succeeded(LaunchPlan{std::move(command), programName});
}

// Ends in a colon and a space, so that the caller appends the reason directly.
std::string notStarted(const std::string& program, const LaunchFindings& findings) {
    return program + " in " + findings.gameDirectoryDos + " not started: ";
}

Result<LaunchPlan> planDosProgram(const std::vector<std::string>& words, const LaunchFindings& findings) {
    DosboxRequest request;
    request.dosbox = findings.dosbox;
    request.programName = findings.program.hostName;
    request.gameDirectory = findings.gameDirectoryHost;
    request.commandLine = dosCommandLine(words);
    // The words are cut from the joined line, not taken from the slots, so a slot with a space in
    // it comes apart and empty slots vanish. A host path goes along only for a word that names a
    // file; an option or a directory gets an empty one.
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

Result<LaunchPlan> planOfProgram(const LaunchRequest& request, const LaunchFindings& findings) {
    std::vector<std::string> words = gameWords(request);
    switch (findings.program.kind) {
    // Missing is the one kind that falls back to a source port. A program that is there but cannot
    // run ends the start with a failure instead.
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
    // Reached only if the kind is none of the four enumerators.
    return failed<LaunchPlan>("nothing to start");
}

} // namespace

// Only the words are lowered, so the wanted ones must be given in lower case: "-WARP" matches
// "-warp", but a wanted "-Warp" would match nothing.
bool holdsWord(const std::vector<std::string>& words, std::initializer_list<const char*> wanted) {
    for (const std::string& word : words)
        for (const char* each : wanted)
            if (lowerCaseAscii(word) == each) return true;
    return false;
}

// The program's path is also the first argument, as argv[0]. The leading words follow untouched;
// only the game's words go through hostWords. The command runs in the game directory, so a
// relative path among the words is read from there.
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

std::string missingProgram(const LaunchRequest& request, const LaunchFindings& findings) {
    std::string missing = std::string(gameProgramName(request.doom1)) + " not found in " + findings.gameDirectoryDos +
                          " (looked for " + findings.program.lookedFor + ")";
    // Set when the look-up found a program but left its kind at Missing, so the message explains
    // why a file the user can see was passed over.
    if (!findings.program.untrustedProgram.empty())
        missing += "; the program " + findings.program.untrustedProgram +
                   " there was not run, as your own KERDAL.CFG (in ~/.config/kerdal) does not name that directory";
    return missing;
}

Result<LaunchPlan> planLaunch(const LaunchRequest& request, const LaunchFindings& findings) {
    // A demo or a loaded save brings its own level, so neither the level check nor the note on a
    // moved warp applies.
    bool warps = request.demo.empty() && request.loadGame.empty();
    std::string refusal = warps ? levelRefusal(request) : std::string();
    if (!refusal.empty()) return failed<LaunchPlan>(refusal);
    Result<LaunchPlan> plan = planOfProgram(request, findings);
    if (!plan.ok()) return plan;
    // Only the keys, the archive entries, are listed; the command already names the cache files,
    // which must therefore be written before it runs.
    for (const auto& [entry, target] : findings.unpacked) plan.value->toUnpack.push_back(entry);
    if (std::string moved = warps ? warpMoveNote(request) : std::string(); !moved.empty()) {
        plan.value->warnings.insert(plan.value->warnings.begin(), moved);
        // The notice is rebuilt from all the warnings, since one joined earlier would lack the
        // line just put in front.
        plan.value->command.notice = joinedLines(plan.value->warnings);
    }
    return plan;
}
