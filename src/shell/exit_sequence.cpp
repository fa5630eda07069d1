// The exit after Esc: the start directory restored, a cleared screen, and
// the command line that starts the game on the last highlighted file.
#include "shell/exit_sequence.h"

#include "launcher/file_needs.h"
#include "launcher/launch_game.h"
#include "launcher/warp_arguments.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/host/program_start.h"
#include "state/program_state.h"
#include "title/title_screen.h"

#include <string>

namespace {

constexpr int EXIT_STATUS_AFTER_ESC = 1;
constexpr int CURSOR_ROW_WITHOUT_HINT = 4;

std::string fileAndParameters(const char* baseName, const char* extraParameters) {
    return std::string(" -file ") + wadFileNameOf(baseName) + " " + extraParameters;
}

// "Type : DOOM -warp 2 3 -file MYLEVEL.WAD " with the extra parameters at
// the end. The level digits are those the launcher passes; a file without
// levels has no -warp, as the launcher starts it without one.
// The skill chosen on the level screen, as the launcher passes it.
std::string skillWords() { return chosenSkill != 0 ? " -skill " + std::to_string(chosenSkill) : ""; }

std::string doom1HintLine(const char* baseName) {
    std::string line = "Type : DOOM";
    if (warpLevel[0] != '\0') {
        Doom1Warp warp = doom1WarpArguments(warpLevel);
        line += " -warp " + warp.episode + " " + warp.mission;
    }
    return line + skillWords() + fileAndParameters(baseName, config.extraParameters);
}

std::string doom2HintLine(const char* baseName) {
    std::string line = "Type : DOOM2";
    if (warpLevel[0] != '\0') line += " -warp " + doom2WarpArgument(warpLevel);
    return line + skillWords() + fileAndParameters(baseName, config.extraParameters);
}

void writeHintLine(const std::string& line) {
    outText(line.c_str());
    writeOutput("\n");
}

// The host command that Enter would have run for the game, for the shell:
// worked out from the start directory, as the launcher does it.
std::string shellLineFor(bool doom1, const std::string& startDirectory, const std::string& wadPath) {
    WadKind kind = wadKindOf(wadPath);
    if (kind == WadKind::NotWad) return "# " + notAWadReason(wadPath);
    LaunchFile file = analysedLaunchFile(wadPath, kind, doom1);
    LaunchRequest request = launchRequestFor(doom1, file, {warpLevel, chosenSkill});
    std::string startHostDirectory = hostPathOfCurrentDirectory();
    return shellLineOf(planFrom(startDirectory, request), startHostDirectory);
}

} // namespace

void runExitSequence() {
    if (mouseAbsent == 0) mouseHide();
    std::string listingDirectory = currentDirectoryText();
    std::string startDirectory = startupDirectory != nullptr ? startupDirectory : "";
    restoreStartupDirectory();
    showTitleScreen();
    bool hintWritten = false;
    std::vector<std::string> shellLines;
    if (!pageIsEmpty()) {
        const char* baseName = filePage[selectedIndex].name;
        setTextColor(TextColor::DarkGrey);
        setTextPosition(2, 1);
        std::string wadPath = wadPathOf(listingDirectory, baseName);
        // A WAD inside an archive is no DOS file: there is no DOS command for it.
        bool dosFile = !listedFileIsInArchive(wadFileNameOf(baseName).c_str());
        if (doom1Possible == GAME_POSSIBLE) {
            if (dosFile) writeHintLine(doom1HintLine(baseName));
            shellLines.push_back(shellLineFor(true, startDirectory, wadPath));
            hintWritten = dosFile;
        }
        if (doom2Possible == GAME_POSSIBLE) {
            if (dosFile) writeHintLine(doom2HintLine(baseName));
            shellLines.push_back(shellLineFor(false, startDirectory, wadPath));
            hintWritten = dosFile;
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
