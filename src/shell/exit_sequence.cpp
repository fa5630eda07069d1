// The exit after Esc: the start directory restored, a cleared screen, and
// the command line that starts the game on the last highlighted file.
#include "shell/exit_sequence.h"

#include "analysis/wad_findings.h"
#include "filelist/file_page.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/command_hint.h"
#include "shell/config.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

namespace {

constexpr int EXIT_STATUS_AFTER_ESC = 1;
constexpr int CURSOR_ROW_WITHOUT_HINT = 4;

void writeHintLine(const std::string& line) {
    outText(line.c_str());
    writeOutput("\n");
}

} // namespace

void runExitSequence() {
    if (mouseAbsent == 0) mouseHide();
    restoreStartupDirectory();
    showTitleScreen();
    bool hintWritten = false;
    if (noWadFound != 1) {
        const char* baseName = filePage[selectedIndex].name;
        setTextColor(COLOR_DARK_GREY);
        setTextPosition(2, 1);
        if (doom1Possible == GAME_POSSIBLE) {
            writeHintLine(doom1HintLine(warpLevel, baseName, config.extraParameters));
            hintWritten = true;
        }
        if (doom2Possible == GAME_POSSIBLE) {
            writeHintLine(doom2HintLine(warpLevel, baseName, config.extraParameters));
            hintWritten = true;
        }
        setTextColor(COLOR_LIGHT_GREY);
    }
    if (hintWritten) {
        writeOutput("\n");
    } else {
        setTextPosition(CURSOR_ROW_WITHOUT_HINT, 1);
    }
    exitProgram(EXIT_STATUS_AFTER_ESC);
}
