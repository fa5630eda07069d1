/*
 * Draws the list of recent plays over the whole screen and lets the keys choose one.
 * viewRecentPlays saves the screen, reads the rows from the store once, then redraws from that
 * copy after each move of the cursor until a key ends the loop. Whether a file is still there is
 * thus settled at the start, not at each redraw. The saved screen is put back on the way out,
 * whether a file was chosen or not.
 */
#include "recent/recent_screen.h"

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/text/cp437.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int TITLE_ROW = 1;
constexpr int HEADING_ROW = 2;
constexpr int FIRST_ROW = 3;
constexpr int KEY_ROW = 25;
constexpr int NAME_COLUMN = 1;
constexpr int WHEN_COLUMN = 31;
constexpr int PORT_COLUMN = 47;
constexpr int LEVEL_COLUMN = 67;
constexpr int FAILED_COLUMN = 73;
// Each width leaves one blank column before the next field: the name takes columns 1 to 29 and the
// time starts at 31.
constexpr size_t NAME_WIDTH = 29;
constexpr size_t WHEN_WIDTH = 15;
constexpr size_t PORT_WIDTH = 19;
constexpr char TITLE[] = "Played last";
constexpr char KEY_LINE[] = "Up Down  Enter go to the file  Esc back";
constexpr char NONE_PLAYED[] = "Nothing was played yet: Enter on a file starts it, and it is listed here.";

struct RecentRow {
    PlayRecord play;
    // Set when the file's identity could not be read as the list was made; Enter then does nothing
    // on the row.
    bool gone = false;
};

struct RecentScreen {
    std::vector<RecentRow> rows;
    size_t cursor = 0;
};

// Escaped and converted before drawRow cuts it to width: code page 437 has one byte for each
// character, so the cut cannot split one.
std::string shownName(const std::string& hostPath) { return cp437OfUtf8(escapedForTerminal(hostBaseNameOf(hostPath))); }

void drawRow(const RecentScreen& screen, size_t index, int64_t now) {
    const RecentRow& row = screen.rows[index];
    int screenRow = FIRST_ROW + static_cast<int>(index);
    TextColor color = index == screen.cursor ? TextColor::White : row.gone ? TextColor::DarkGrey : TextColor::LightGrey;
    writeTextAt(screenRow, NAME_COLUMN, color, shownName(row.play.file.hostPath).substr(0, NAME_WIDTH));
    writeTextAt(screenRow, WHEN_COLUMN, color, timeAgo(row.play.playedAt, now).substr(0, WHEN_WIDTH));
    writeTextAt(screenRow, PORT_COLUMN, color, cp437OfUtf8(escapedForTerminal(row.play.port)).substr(0, PORT_WIDTH));
    writeTextAt(screenRow, LEVEL_COLUMN, color, row.play.level);
    if (row.gone) writeTextAt(screenRow, FAILED_COLUMN, TextColor::DarkGrey, "gone");
    else if (row.play.failed) writeTextAt(screenRow, FAILED_COLUMN, TextColor::LightRed, "failed");
}

void drawRecentScreen(const RecentScreen& screen) {
    setTextColor(TextColor::LightGrey);
    clearScreen();
    writeTextAt(TITLE_ROW, 1, TextColor::DarkGrey, "F5");
    writeCentredAt(TITLE_ROW, TextColor::Red, TITLE);
    writeTextAt(HEADING_ROW, NAME_COLUMN, TextColor::DarkGrey, "File");
    writeTextAt(HEADING_ROW, WHEN_COLUMN, TextColor::DarkGrey, "Played");
    writeTextAt(HEADING_ROW, PORT_COLUMN, TextColor::DarkGrey, "Port");
    writeTextAt(HEADING_ROW, LEVEL_COLUMN, TextColor::DarkGrey, "Level");
    if (screen.rows.empty()) writeTextAt(FIRST_ROW, NAME_COLUMN, TextColor::LightGrey, NONE_PLAYED);
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (size_t index = 0; index < screen.rows.size(); ++index) drawRow(screen, index, now);
    writeTextAt(KEY_ROW, 1, TextColor::DarkGrey, KEY_LINE);
    hideCursor();
}

RecentScreen readRecentScreen(ProgramState& state) {
    RecentScreen screen;
    // The list has rows 3 to 24, so 22 plays at most; drawRow does not scroll and relies on this
    // limit to keep off the key line.
    size_t fits = static_cast<size_t>(KEY_ROW - FIRST_ROW);
    for (PlayRecord& play : recentPlays(state.store, std::min(RECENT_PLAYS, fits))) {
        FileIdentity identity;
        // Looked up before the record is moved into the row, because the path moves with it.
        bool gone = !hostFileIdentity(play.file.hostPath, identity);
        screen.rows.push_back({std::move(play), gone});
    }
    return screen;
}

} // namespace

std::string viewRecentPlays(ProgramState& state) {
    ScreenSnapshot before = takeScreenSnapshot();
    hideRowOnShortTerminal(SCREEN_ROWS);
    RecentScreen screen = readRecentScreen(state);
    drawRecentScreen(screen);
    std::string chosen;
    for (bool viewing = true; viewing;) {
        auto [code, scan] = nextKeyPress();
        // Kept to tell whether the key moved the cursor; a key that changes nothing causes no
        // redraw.
        size_t cursor = screen.cursor;
        if (code == KEY_ESC_CODE || scan == SCAN_F5) viewing = false;
        if (scan == SCAN_UP && screen.cursor > 0) --screen.cursor;
        if (scan == SCAN_DOWN && screen.cursor + 1 < screen.rows.size()) ++screen.cursor;
        if (scan == SCAN_HOME) screen.cursor = 0;
        // On an empty list size() - 1 would wrap round to a huge index.
        if (scan == SCAN_END && !screen.rows.empty()) screen.cursor = screen.rows.size() - 1;
        if (code == KEY_ENTER_CODE && !screen.rows.empty() && !screen.rows[screen.cursor].gone) {
            chosen = screen.rows[screen.cursor].play.file.hostPath;
            viewing = false;
        }
        if (viewing && screen.cursor != cursor) drawRecentScreen(screen);
    }
    restoreScreen(before);
    return chosen;
}
