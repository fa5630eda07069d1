#pragma once
#include <cstddef>

constexpr int PATH_ROW = 2;
constexpr int PATH_COLUMN = 4;
constexpr size_t PATH_ROW_WIDTH = 77; // columns 4 to 80
// Stands first on the row when the start of a longer path is cut off.
constexpr char PATH_CUT_MARK = static_cast<char>(0xAE); // "«" in code page 437

// Writes the path from row 2, column 4 in the current colour; a path
// longer than the row shows its last 77 characters after the cut mark.
void writePathRow(const char* path);
// Blanks columns 4 to 80 of row 2 in the current colour.
void blankPathRow();
