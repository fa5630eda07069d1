// The grid of file names and the highlight of the selected one.
#include "filelist/file_grid.h"

#include "analysis/wad_walk.h"
#include "filelist/file_page.h"
#include "platform/console.h"

namespace {

constexpr int GRID_LAST_ROW = GRID_FIRST_ROW + GRID_ROWS - 1;
constexpr int LEFT_BLANK_COLUMN = 1;
constexpr int RIGHT_BLANK_COLUMN = 33;
constexpr char LEFT_BLANKS[] = "                                "; // 32
constexpr char RIGHT_BLANKS[] = "                              ";  // 30

void writeEntry(uint16_t index, uint8_t color) {
    setTextColor(color);
    setTextPosition(gridRowOf(index), gridColumnOf(index));
    outText(filePage[index].name);
}

} // namespace

int gridRowOf(uint16_t index) { return GRID_FIRST_ROW + index % GRID_ROWS; }

int gridColumnOf(uint16_t index) { return GRID_FIRST_COLUMN + GRID_CELL_WIDTH * (index / GRID_ROWS); }

void blankGridArea() {
    for (int row = GRID_FIRST_ROW; row <= GRID_LAST_ROW; ++row) {
        setTextPosition(row, LEFT_BLANK_COLUMN);
        outText(LEFT_BLANKS);
        setTextPosition(row, RIGHT_BLANK_COLUMN);
        outText(RIGHT_BLANKS);
    }
}

void drawGrid() {
    if (noWadFound == 1) return;
    blankGridArea();
    for (uint16_t index = 0; index < entryCount; ++index) writeEntry(index, COLOR_DARK_GREY);
}

void moveHighlight(uint16_t oldIndex, uint16_t newIndex) {
    if (noWadFound == 0) {
        writeEntry(oldIndex, COLOR_DARK_GREY);
        writeEntry(newIndex, COLOR_LIGHT_GREY);
        analyseWad(newIndex);
    }
    hideCursor();
}
