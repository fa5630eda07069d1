// The grid of file names and the page arrows beside it: where they stand
// on the screen, for drawing and for the mouse alike.
#pragma once
#include "state/program_state.h"

#include <cstdint>

constexpr int GRID_FIRST_ROW = 3;
constexpr int GRID_ROWS = 23;
constexpr int GRID_LAST_ROW = GRID_FIRST_ROW + GRID_ROWS - 1;
constexpr int GRID_FIRST_COLUMN = 1;
constexpr int GRID_CELL_WIDTH = 9;
constexpr int GRID_COLUMNS = 7;
// A click left of this column index (counted from 0, as the mouse reports
// it) and on a grid row lands in the grid.
constexpr int GRID_CLICK_COLUMN_LIMIT = 64;

// The page arrows, drawn only when there is a mouse.
constexpr int PAGE_ARROW_COLUMN = 64;
constexpr int NEXT_PAGE_ARROW_ROW = 3;
constexpr int PREVIOUS_PAGE_ARROW_ROW = 25;
constexpr char NEXT_PAGE_ARROW[] = ">";
constexpr char PREVIOUS_PAGE_ARROW[] = "<";

int gridRowOf(uint16_t index);
int gridColumnOf(uint16_t index);
// The page index of the grid cell at a screen row and a mouse column index
// (column - 1), or -1 when the point lies outside the grid. The index may
// lie past the last entry of the page.
int gridIndexAt(int row, int columnIndex);
bool onPageArrowColumn(int columnIndex);

// Clears columns 1 to 62 of rows 3 to 25.
void blankGridArea();
void drawGrid(ProgramState& state);
void drawPageArrows();
void moveHighlight(ProgramState& state, uint16_t oldIndex, uint16_t newIndex);
// Marks the highlighted file to be played with others, or takes the mark away.
void markHighlighted(ProgramState& state, uint16_t index);
