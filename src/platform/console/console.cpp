// Video memory and the text operations of the console.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/video_memory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t BLANK = ' ';
constexpr TextColor DEFAULT_COLOR = TextColor::LightGrey;
constexpr uint8_t LINE_FEED = '\n';
constexpr uint8_t CARRIAGE_RETURN = '\r';

// Indexed from 0, while the public functions count rows and columns from 1 and subtract.
Cell video[SCREEN_ROWS][SCREEN_COLUMNS];
// True for a row whose text continues on the row below without a line break.
bool wrapsOn[SCREEN_ROWS];
// Set when the text position wrapped from column 80; the row counts as
// running on only when the next character follows right there.
int shortTerminalHiddenRow = 1;
bool wrapPending = false;
int cursorRowIndex = 0;    // 0-based
int cursorColumnIndex = 0; // 0-based
TextColor currentColor = DEFAULT_COLOR;
bool cursorShown = true;
// Whether there is anything to show at all. It stands apart from changedRows because moving or
// hiding the cursor alters the picture without touching a cell.
bool changed = true;
// The rows written since the backend last drew them, a bit each, the
// status row's the last: a key redraws a few rows, not all 25.
constexpr uint32_t STATUS_ROW_BIT = 1u << SCREEN_ROWS;
// With 25 rows, bits 0 to 24 are the text rows and bit 25 is the status row.
constexpr uint32_t ALL_ROWS = (STATUS_ROW_BIT << 1) - 1;
uint32_t changedRows = ALL_ROWS;
// The columns written in each changed row, from the first to the last.
int changedFrom[SCREEN_ROWS + 1];
// A row's span means something only while its bit is set in changedRows; otherwise it holds
// leftovers from an earlier draw.
int changedTo[SCREEN_ROWS + 1];

// The first mark since the last draw starts a new span and later ones widen it: writes at 10 and
// 40 give 10 to 40, the untouched cells between included.
void markSpanChanged(int rowIndex, int fromIndex, int toIndex) {
    uint32_t bit = 1u << rowIndex;
    if (!(changedRows & bit)) {
        changedRows |= bit;
        changedFrom[rowIndex] = fromIndex;
        changedTo[rowIndex] = toIndex;
        return;
    }
    changedFrom[rowIndex] = std::min(changedFrom[rowIndex], fromIndex);
    changedTo[rowIndex] = std::max(changedTo[rowIndex], toIndex);
}
void markRowChanged(int rowIndex) { markSpanChanged(rowIndex, 0, SCREEN_COLUMNS - 1); }

void openTerminal() {
    backendOpen();
}

void blankRow(int rowIndex) {
    markRowChanged(rowIndex);
    for (Cell& cell : video[rowIndex]) cell = Cell{BLANK, DEFAULT_COLOR};
    wrapsOn[rowIndex] = false;
}

void scrollUp() {
    // Every row moves, so all are marked. Spans need no setting here, since takeChangedRows
    // ignores them when all bits are set.
    changedRows = ALL_ROWS;
    std::memmove(&video[0], &video[1], sizeof(video[0]) * (SCREEN_ROWS - 1));
    // The flags travel with their rows, or a continued line would be joined at the wrong place
    // after a scroll.
    std::memmove(&wrapsOn[0], &wrapsOn[1], sizeof(wrapsOn[0]) * (SCREEN_ROWS - 1));
    blankRow(SCREEN_ROWS - 1);
}

void newLine() {
    cursorColumnIndex = 0;
    if (++cursorRowIndex == SCREEN_ROWS) {
        scrollUp();
        cursorRowIndex = SCREEN_ROWS - 1;
    }
}

// Writes a character at the text position and moves past it.
void putCharacter(uint8_t character) {
    // After 80 characters on row 3 the position is already at the start of row 4; the 81st,
    // written here, is what marks row 3 as running on.
    if (wrapPending && cursorRowIndex > 0) wrapsOn[cursorRowIndex - 1] = true;
    wrapPending = false;
    video[cursorRowIndex][cursorColumnIndex] = Cell{character, currentColor};
    markSpanChanged(cursorRowIndex, cursorColumnIndex, cursorColumnIndex);
    // The move happens as soon as the last cell is filled, so filling the last cell of the bottom
    // row scrolls without waiting for another character.
    if (++cursorColumnIndex == SCREEN_COLUMNS) {
        newLine();
        wrapPending = true;
    }
}

} // namespace

void putConsoleByte(uint8_t byte) {
    changed = true;
    // A line feed also returns to column 1. After a row filled to its last column the position has
    // already moved down, so the line feed moves it once more and leaves an empty row.
    if (byte == LINE_FEED) {
        wrapPending = false;
        newLine();
        return;
    }
    if (byte == CARRIAGE_RETURN) {
        wrapPending = false;
        cursorColumnIndex = 0;
        return;
    }
    putCharacter(byte);
}

void takeTerminalBack() {
    backendResume();
    markScreenChanged();
}

void writeOutput(const char* text) {
    // The cast keeps bytes above 127 in the range 128 to 255 where char is signed.
    for (const char* p = text; *p != '\0'; ++p) putConsoleByte(static_cast<uint8_t>(*p));
}

bool rowWrapsOn(int row) { return wrapsOn[row - 1]; }

bool screenChanged() { return changed; }
// Clears the flag alone; the row bits are cleared by takeChangedRows.
void markScreenShown() { changed = false; }
void markScreenChanged() { changed = true; }

void resetVideoMemory() {
    for (int row = 0; row < SCREEN_ROWS; ++row) blankRow(row);
    clearStatusRow();
    cursorRowIndex = 0;
    cursorColumnIndex = 0;
    wrapPending = false;
    currentColor = DEFAULT_COLOR;
    cursorShown = true;
    shortTerminalHiddenRow = 1;
    resetPictureLayer();
    changedRows = ALL_ROWS;
    changed = true;
}

// Hands over the changed rows and forgets them, so the caller must draw what it takes. Bit
// SCREEN_ROWS and the last span are the status row's.
uint32_t takeChangedRows(ChangedSpans& spans) {
    uint32_t rows = changedRows;
    for (int row = 0; row <= SCREEN_ROWS; ++row) {
        // With all bits set the spans may never have been written, so full rows are given. An
        // unmarked row also gets the full width, in place of a stale span.
        bool whole = rows == ALL_ROWS || !(rows & (1u << row));
        spans.from[row] = whole ? 0 : changedFrom[row];
        spans.to[row] = whole ? SCREEN_COLUMNS - 1 : changedTo[row];
    }
    changedRows = 0;
    return rows;
}

void markEveryRowChanged() {
    changedRows = ALL_ROWS;
    changed = true;
}


void setTextMode() {
    openTerminal();
    resetVideoMemory();
}

// Unlike resetVideoMemory this leaves the current color, the cursor's visibility and the status
// row as they are.
void clearScreen() {
    openTerminal();
    for (int row = 0; row < SCREEN_ROWS; ++row) blankRow(row);
    cursorRowIndex = 0;
    cursorColumnIndex = 0;
    wrapPending = false;
    changed = true;
}

void setTextColor(TextColor color) { currentColor = color; }

void setTextPosition(int row, int column) {
    cursorRowIndex = std::clamp(row, 1, SCREEN_ROWS) - 1;
    cursorColumnIndex = std::clamp(column, 1, SCREEN_COLUMNS) - 1;
    // Text placed at a position is not a continuation, even when it starts right where a wrap
    // ended.
    wrapPending = false;
    changed = true;
}

// Every byte of the text is a character here, control codes included:
// the system writes text at positions, never line structure.
// The part of the text that fits on the row is written in one pass, its
// cells marked changed at once; what runs on takes the teletype's way.
void outText(const char* text) {
    openTerminal();
    size_t length = std::strlen(text);
    size_t room = static_cast<size_t>(SCREEN_COLUMNS - 1 - cursorColumnIndex); // the last cell wraps: the teletype's way
    size_t run = std::min(length, room);
    if (run > 0) {
        // The first character goes through putCharacter so that a pending wrap is settled; the
        // others in the run cannot wrap.
        putCharacter(static_cast<uint8_t>(text[0]));
        Cell* cells = &video[cursorRowIndex][cursorColumnIndex];
        for (size_t i = 1; i < run; ++i) cells[i - 1] = Cell{static_cast<uint8_t>(text[i]), currentColor};
        // The position is already one past the first character: four characters from index 10
        // leave it at 11, mark 11 to 13 and end at 14. A run of one was marked by putCharacter.
        if (run > 1) markSpanChanged(cursorRowIndex, cursorColumnIndex, cursorColumnIndex + static_cast<int>(run) - 2);
        cursorColumnIndex += static_cast<int>(run) - 1;
    }
    for (const char* p = text + run; *p != '\0'; ++p) putCharacter(static_cast<uint8_t>(*p));
    changed = true;
}

void writeTextAt(int row, int column, TextColor color, const std::string& text) {
    setTextColor(color);
    setTextPosition(row, column);
    // Cut at the right edge, so nothing spills onto the next row: from column 78 three characters
    // fit.
    std::string shown = text.substr(0, static_cast<size_t>(std::max(0, SCREEN_COLUMNS - column + 1)));
    // outText stops at the first NUL; a space in its place keeps the rest of the text in its
    // columns.
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    outText(shown.c_str());
}

void writeCentredAt(int row, TextColor color, const std::string& text) {
    // Ten characters start at column 36 with 35 blanks on either side; an odd blank falls to the
    // right. Text wider than the screen starts at column 1 and loses its end.
    int column = (SCREEN_COLUMNS - static_cast<int>(text.size())) / 2 + 1;
    writeTextAt(row, std::max(1, column), color, text);
}

void showCursor() {
    cursorShown = true;
    changed = true;
}

void hideCursor() {
    cursorShown = false;
    changed = true;
}

// Refers into video memory itself, so a later write or scroll shows through it. The position is
// not clamped.
const Cell& screenCell(int row, int column) { return video[row - 1][column - 1]; }

namespace {
Cell statusRow[MOST_STATUS_COLUMNS];
} // namespace

bool statusRowShown() { return backendTerminalRows() >= STATUS_ROW; }

void hideRowOnShortTerminal(int row) {
    // Asking for the same row again causes no redraw.
    if (row == shortTerminalHiddenRow) return;
    shortTerminalHiddenRow = row;
    markScreenChanged();
}

int rowHiddenOnShortTerminal() { return shortTerminalHiddenRow; }

namespace {
void (*statusRowFiller)(void*) = nullptr;
void* statusRowContext = nullptr;
} // namespace

// The context is kept as a bare pointer and must outlive its use; a null function switches the
// filling off.
void setStatusRowFiller(void (*fill)(void* context), void* context) {
    statusRowFiller = fill;
    statusRowContext = context;
}

void statusRowAppeared() {
    if (statusRowFiller != nullptr) statusRowFiller(statusRowContext);
}

void clearStatusRow() {
    for (Cell& cell : statusRow) cell = Cell{BLANK, DEFAULT_COLOR};
    markRowChanged(SCREEN_ROWS);
    changed = true;
}

void requireTerminal() { backendRequireTerminal(); }

// A narrower terminal still counts as SCREEN_COLUMNS wide, and the upper bound keeps
// writeStatusText within the array.
int statusRowColumns() { return std::clamp(backendTerminalColumns(), SCREEN_COLUMNS, MOST_STATUS_COLUMNS); }

void writeStatusText(int column, const char* text, TextColor color) {
    int columns = statusRowColumns();
    // Text starting left of the row loses its head: at column -1 the first two characters are
    // skipped and the third lands in column 1. Cells beyond the text keep what they held.
    for (int at = column - 1; *text != '\0' && at < columns; ++text, ++at)
        if (at >= 0) statusRow[at] = Cell{static_cast<uint8_t>(*text), color};
    markRowChanged(SCREEN_ROWS);
    changed = true;
}

const Cell& statusCell(int column) { return statusRow[column - 1]; }
int textRow() { return cursorRowIndex + 1; }
int textColumn() { return cursorColumnIndex + 1; }
TextColor textColor() { return currentColor; }
bool cursorVisible() { return cursorShown; }

// Holds neither the status row nor the wrap flags.
ScreenSnapshot takeScreenSnapshot() {
    ScreenSnapshot snapshot{};
    std::memcpy(snapshot.cells, video, sizeof(video));
    snapshot.row = cursorRowIndex + 1;
    snapshot.column = cursorColumnIndex + 1;
    snapshot.color = currentColor;
    snapshot.cursorShown = cursorShown;
    snapshot.rowHiddenOnShortTerminal = shortTerminalHiddenRow;
    return snapshot;
}

void restoreScreen(const ScreenSnapshot& snapshot) {
    std::memcpy(video, snapshot.cells, sizeof(video));
    changedRows = ALL_ROWS;
    // The snapshot carries no wrap flags, and those of the replaced text would join unrelated
    // rows.
    for (bool& wraps : wrapsOn) wraps = false;
    cursorRowIndex = snapshot.row - 1;
    cursorColumnIndex = snapshot.column - 1;
    currentColor = snapshot.color;
    cursorShown = snapshot.cursorShown;
    shortTerminalHiddenRow = snapshot.rowHiddenOnShortTerminal;
    wrapPending = false;
    changed = true;
}
