#pragma once
#include <cstdint>

constexpr int GRID_FIRST_ROW = 3;
constexpr int GRID_FIRST_COLUMN = 1;
constexpr int GRID_ROWS = 23;
constexpr int GRID_CELL_WIDTH = 9;
constexpr int GRID_COLUMNS = 7;

int gridRowOf(uint16_t index);
int gridColumnOf(uint16_t index);
// Clears columns 1 to 62 of rows 3 to 25.
void blankGridArea();
void drawGrid();
void moveHighlight(uint16_t oldIndex, uint16_t newIndex);
