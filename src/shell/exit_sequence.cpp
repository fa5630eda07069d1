// The exit after Esc: the start directory restored, a cleared screen, the
// DOS hint and the shell lines that start what Enter would start.
#include "shell/exit_sequence.h"

#include "launcher/launch_game.h"
#include "launcher/warp_arguments.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/host_programs.h"
#include "platform/host/program_start.h"
#include "platform/text/escaped_text.h"
#include "platform/text/split_text.h"
#include "state/program_state.h"
#include "title/title_screen.h"

#include <string>

namespace {

constexpr int EXIT_STATUS_AFTER_ESC = 1;
constexpr int CURSOR_ROW_WITHOUT_HINT = 4;

// The -file part of the hint: the bare name of a file of the listing
// directory, the whole DOS path of a marked file elsewhere.
std::string fileAndParameters(const std::vector<std::string>& dosPaths, const std::string& listingDirectory,
                              const char* extraParameters) {
    std::string words = " -file";
    std::string prefix = listingDirectory + (!listingDirectory.empty() && listingDirectory.back() == '\\' ? "" : "\\");
    for (const std::string& path : dosPaths)
        words += " " + (path.rfind(prefix, 0) == 0 && path.find('\\', prefix.size()) == std::string::npos
                            ? path.substr(prefix.size())
                            : path);
    return words + " " + extraParameters;
}

// "Type : DOOM -warp 2 3 -file MYLEVEL.WAD " with the extra parameters at
// the end. The level digits are those the launcher passes; a file without
// levels has no -warp, as the launcher starts it without one.
// The skill chosen on the level screen, as the launcher passes it.
std::string skillWords(uint8_t skill) { return skill != 0 ? " -skill " + std::to_string(skill) : ""; }

std::string hintLine(const Findings& findings, bool doom1, const std::string& files) {
    std::string line = doom1 ? "Type : DOOM" : "Type : DOOM2";
    const char* warpLevel = findings.warpLevel;
    if (warpLevel[0] != '\0' && doom1) {
        Doom1Warp warp = doom1WarpArguments(warpLevel);
        line += " -warp " + warp.episode + " " + warp.mission;
    }
    if (warpLevel[0] != '\0' && !doom1) line += " -warp " + doom2WarpArgument(warpLevel);
    return line + skillWords(findings.chosenSkill) + files;
}

void writeHintLine(const std::string& line) {
    outText(line.c_str());
    writeOutput("\n");
}

// The host command that Enter would run for the game, for the shell, from
// the start directory; what the start makes first and is not there yet
// is named in a comment.
std::string shellLineFor(const PlannedStart& start, const std::string& startHostDirectory) {
    if (!start.refusal.empty()) return shellLineOf(failed<LaunchPlan>(start.refusal), startHostDirectory);
    std::string line = shellLineOf(succeeded(start.plan), startHostDirectory);
    std::vector<std::string> missing;
    for (const std::string& path : madeByTheStart(start.plan))
        if (!somethingAt(path)) missing.push_back(escapedForTerminal(path));
    if (!missing.empty() && line.rfind('#', 0) != 0)
        line += "  # Enter makes first, not there yet: " + joinedList(missing, ", ");
    return line;
}

// What Enter would start: one start, or where it would ask which game,
// one for each answer the flags leave open (both when they leave none).
bool gamePossible(const Findings& findings, int game) {
    return (game == 1 ? findings.doom1Possible : findings.doom2Possible) == GAME_POSSIBLE;
}

std::vector<PlannedStart> startsOfEnter(ProgramState& state, const std::string& listingDirectory) {
    LevelChoice choice = choiceOfFindings(state.findings);
    PlannedStart start = planStart(state, listingDirectory, choice);
    if (!start.asksWhichGame) return {start};
    std::vector<PlannedStart> starts;
    bool noneOpen = !gamePossible(state.findings, 1) && !gamePossible(state.findings, 2);
    for (int game : {1, 2})
        if (noneOpen || gamePossible(state.findings, game))
            starts.push_back(planStart(state, listingDirectory, choice, game));
    return starts;
}

} // namespace

void runExitSequence(ProgramState& state) {
    if (state.setup.mouseAbsent == 0) mouseHide();
    std::string listingDirectory = currentDirectoryText();
    std::vector<PlannedStart> starts;
    if (!pageIsEmpty(state.page)) starts = startsOfEnter(state, listingDirectory);
    restoreStartupDirectory(state.setup);
    showTitleScreen();
    bool hintWritten = false;
    std::vector<std::string> shellLines;
    if (!starts.empty()) {
        std::string startHostDirectory = hostPathOfCurrentDirectory();
        for (const PlannedStart& start : starts) shellLines.push_back(shellLineFor(start, startHostDirectory));
        setTextColor(TextColor::DarkGrey);
        setTextPosition(2, 1);
        const PlannedStart& files = starts.front();
        std::string fileWords =
            fileAndParameters(files.setDosPaths, listingDirectory, state.setup.config.extraParameters);
        for (int game : {1, 2}) {
            // A WAD inside an archive is no DOS file: there is no DOS command for it.
            if (!gamePossible(state.findings, game) || files.setInArchive) continue;
            writeHintLine(hintLine(state.findings, game == 1, fileWords));
            hintWritten = true;
        }
        setTextColor(TextColor::LightGrey);
    }
    if (hintWritten) {
        writeOutput("\n");
    } else {
        setTextPosition(CURSOR_ROW_WITHOUT_HINT, 1);
    }
    exitProgram(EXIT_STATUS_AFTER_ESC, shellLines);
}
