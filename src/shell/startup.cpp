// Start-up: the start directory, the configuration, the listing
// directory, the mouse, the screen and the first page.
#include "shell/startup.h"

#include "filelist/file_grid.h"
#include "filelist/file_page.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/config.h"
#include "shell/exit_sequence.h"
#include "shell/main_loop.h"
#include "shell/path_row.h"

#include <cstring>

namespace {

constexpr int TITLE_ROW = 1;
constexpr int HINT_ROW = 2;
constexpr int HINT_COLUMN = 1;
constexpr int ARROW_COLUMN = 64;
constexpr int NEXT_PAGE_ARROW_ROW = 3;
constexpr int PREVIOUS_PAGE_ARROW_ROW = 25;
constexpr int DRIVE_LETTER_BASE = 64;
constexpr int POINTER_START_X = 0;
constexpr int POINTER_START_Y = 1;

void enterListingDirectory() {
    const char* listing = config.listingDirectory;
    if (listing[0] >= 'A' && listing[0] <= 'Z') setDrive(listing[0] - DRIVE_LETTER_BASE);
    if (listing[0] != '\0') changeDirectory(listing);
}

void writeAt(int row, int column, const char* text) {
    setTextPosition(row, column);
    outText(text);
}

void showCurrentPath() {
    char* path = currentDirectory(nullptr, 0);
    setTextColor(COLOR_DARK_GREY);
    if (path != nullptr) writePathRow(path);
    releaseText(path);
}

} // namespace

void drawHeader(uint16_t withoutMouse) {
    clearScreen();
    setTextColor(COLOR_RED_TEXT);
    writeAt(TITLE_ROW, (SCREEN_COLUMNS - static_cast<int>(std::strlen(TITLE_TEXT))) / 2, TITLE_TEXT);
    setTextColor(COLOR_DARK_GREY);
    writeAt(HINT_ROW, HINT_COLUMN, "F1");
    if (withoutMouse == 0) {
        writeAt(NEXT_PAGE_ARROW_ROW, ARROW_COLUMN, ">");
        writeAt(PREVIOUS_PAGE_ARROW_ROW, ARROW_COLUMN, "<");
    }
}

void showTitleScreen() {
    showCursor();
    setTextColor(COLOR_LIGHT_GREY);
    clearScreen();
    setTextColor(COLOR_BLUE_TEXT);
    writeAt(TITLE_ROW, 1, TITLE_TEXT);
}

void startUp() {
    quitRequested = false;
    selectedIndex = 0;
    pageSkip = 0;
    startupDirectory = currentDirectory(nullptr, 0);
    readConfiguration();
    enterListingDirectory();
    mouseAbsent = mouseReset() == 0 ? 1 : 0;
    setTextMode();
    drawHeader(mouseAbsent);
    showCurrentPath();
    scanPage(pageSkip);
    drawGrid();
    moveHighlight(0, 0);
    if (mouseAbsent == 0) {
        mouseMoveTo(POINTER_START_X, POINTER_START_Y);
        mouseShow();
    }
}

void runKerdal() {
    startUp();
    runMainLoop();
    runExitSequence();
}
