// Start-up: the start directory, the configuration, the listing
// directory, the mouse, the screen and the first page.
#include "shell/startup.h"

#include "filelist/long_names.h"

#include "chooser/path_row.h"
#include "filelist/file_grid.h"
#include "filelist/page_scan.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/host/host_programs.h"
#include "shell/config.h"
#include "state/program_state.h"
#include "title/title_screen.h"

namespace {

constexpr int HINT_ROW = 2;
constexpr char EXEC_VARIABLE[] = "KERDAL_EXEC";
constexpr int HINT_COLUMN = 1;
constexpr int POINTER_START_X = 0;
constexpr int POINTER_START_Y = 1;

void enterListingDirectory(const Setup& setup) {
    const std::string& argument = setup.arguments.directory;
    const char* listing = argument.empty() ? setup.config.listingDirectory : argument.c_str();
    if (listing[0] >= 'A' && listing[0] <= 'Z') setDrive(driveNumberOfLetter(listing[0]));
    if (listing[0] != '\0') changeDirectory(listing);
}

// The place of the file named on the command line in the directory's
// listing: on the first page when it fits there, else at the top of a
// column, as paging by columns reaches it.
void placeFileArgument(const std::string& fileArgument, Navigation& at) {
    if (fileArgument.empty()) return;
    FindRecord record;
    int32_t index = 0;
    for (int status = findFirst("*.WAD", 0, &record); status == 0; status = findNext(&record), ++index) {
        if (fileArgument != record.name) continue;
        at.pageSkip = index < PAGE_CAPACITY ? 0 : index / GRID_ROWS * GRID_ROWS;
        at.selectedIndex = static_cast<uint16_t>(index - at.pageSkip);
        return;
    }
}

void showCurrentPath() {
    setTextColor(TextColor::DarkGrey);
    writePathRow(currentDirectoryText().c_str());
}

} // namespace

void drawHeader(uint16_t withoutMouse) {
    clearScreen();
    drawCentredTitle();
    setTextColor(TextColor::DarkGrey);
    setTextPosition(HINT_ROW, HINT_COLUMN);
    outText("F1");
    if (withoutMouse == 0) drawPageArrows();
}

void startUp(ProgramState& state) {
    // A run that cannot have the terminal ends before it remembers anything.
    requireTerminal();
    Setup& setup = state.setup;
    if (char* start = currentDirectory(nullptr, 0)) {
        setup.startupDirectory = start;
        releaseText(start);
    }
    readConfiguration(setup);
    // Opened before the screen: what became of a damaged store is said on the terminal as it stands.
    if (!state.store.opened) state.store = openPlayStore();
    if (!state.store.note.empty()) writeNote(state.store.note);
    takeTheKeptListSettings(state);
    if (environmentValue(EXEC_VARIABLE) == "1") setup.startsByReplacing = true;
    enterListingDirectory(setup);
    setup.mouseAbsent = mouseReset() == 0 ? 1 : 0;
    setTextMode();
    drawHeader(setup.mouseAbsent);
    showCurrentPath();
    Navigation& at = state.navigation;
    placeFileArgument(setup.arguments.file, at);
    scanPage(state, at.pageSkip);
    drawGrid(state);
    moveHighlight(state, at.selectedIndex, at.selectedIndex);
    if (setup.mouseAbsent == 0) {
        mouseMoveTo(POINTER_START_X, POINTER_START_Y);
        mouseShow();
    }
}
