// The grid of file names and the highlight of the selected one.
#include "filelist/file_grid.h"

#include "filelist/file_marks.h"
#include "filelist/long_names.h"
#include "panel/panel_analysis.h"
#include "platform/console/console.h"

namespace {

// The two strings meet without a gap: 32 blanks from column 1 reach column 32, and 30 from column
// 33 reach column 62. That is where the last of the seven cells ends, so the arrows in column 64
// stay on the screen.
constexpr int LEFT_BLANK_COLUMN = 1;
constexpr int RIGHT_BLANK_COLUMN = 33;
constexpr char LEFT_BLANKS[] = "                                "; // 32
constexpr char RIGHT_BLANKS[] = "                              ";  // 30

void writeEntry(ProgramState& state, uint16_t index, bool highlighted) {
    if (showsLongNames(state)) return writeListRow(state, index, highlighted);
    setTextColor(entryColor(state, index, highlighted));
    setTextPosition(gridRowOf(index), gridColumnOf(index));
    outText(state.page.entries[index].name);
}

void writeAt(int row, int column, const char* text) {
    setTextPosition(row, column);
    outText(text);
}

} // namespace

int gridRowOf(uint16_t index) { return GRID_FIRST_ROW + index % GRID_ROWS; }

// Entries run down a column before starting the next: index 25 gives row 3 + 25 % 23 = 5 and
// column 1 + 9 * 1 = 10.
int gridColumnOf(uint16_t index) { return GRID_FIRST_COLUMN + GRID_CELL_WIDTH * (index / GRID_ROWS); }

int gridIndexAt(int row, int columnIndex) {
    if (row < GRID_FIRST_ROW || row > GRID_LAST_ROW || columnIndex < 0 || columnIndex >= GRID_CLICK_COLUMN_LIMIT)
        return -1;
    // The inverse of gridRowOf and gridColumnOf: row 5 and column index 9 give 1 * 23 + 2 = 25.
    return (columnIndex / GRID_CELL_WIDTH) * GRID_ROWS + (row - GRID_FIRST_ROW);
}

bool onPageArrowColumn(int columnIndex) { return columnIndex == PAGE_ARROW_COLUMN - 1; }

void blankGridArea() {
    for (int row = GRID_FIRST_ROW; row <= GRID_LAST_ROW; ++row) {
        writeAt(row, LEFT_BLANK_COLUMN, LEFT_BLANKS);
        writeAt(row, RIGHT_BLANK_COLUMN, RIGHT_BLANKS);
    }
}

// Draws every entry without highlight, so the caller has to write the selected one again. An empty
// page is left alone, which keeps the message scanPage put there.
void drawGrid(ProgramState& state) {
    if (pageIsEmpty(state.page)) return;
    if (showsLongNames(state)) return drawList(state);
    blankGridArea();
    for (uint16_t index = 0; index < state.page.entryCount; ++index) writeEntry(state, index, false);
}

void drawPageArrows() {
    writeAt(NEXT_PAGE_ARROW_ROW, PAGE_ARROW_COLUMN, NEXT_PAGE_ARROW);
    writeAt(PREVIOUS_PAGE_ARROW_ROW, PAGE_ARROW_COLUMN, PREVIOUS_PAGE_ARROW);
}

void markHighlighted(ProgramState& state, uint16_t index) {
    if (pageIsEmpty(state.page)) return;
    // The mark changes first, because writeEntry takes the colour from it.
    toggleMark(state, index);
    writeEntry(state, index, true);
    ++state.navigation.highlightCount;
    hideCursor();
}

void moveHighlight(ProgramState& state, uint16_t oldIndex, uint16_t newIndex) {
    if (!pageIsEmpty(state.page)) {
        // The old entry is written before the new one, so the highlight survives when both are the
        // same.
        writeEntry(state, oldIndex, false);
        writeEntry(state, newIndex, true);
        // The analysis has to come before keepInTheIndex, which is handed the last one taken.
        analyseWad(state, newIndex);
        keepInTheIndex(state, newIndex, *state.analyses.last);
    }
    ++state.navigation.highlightCount;
    hideCursor();
}
