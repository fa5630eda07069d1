// The file area as a list of long names: one file a row, its host name,
// the title of the text file beside it and what it needs, in the grid's
// rows and colours; a screen of rows at a time, the one holding the
// highlighted file. Every file the screen reads is kept in the index.
#pragma once
#include "state/program_state.h"

#include <cstdint>
#include <string>

constexpr int LIST_NAME_WIDTH = 24;
constexpr int LIST_TITLE_COLUMN = 26;
constexpr int LIST_TITLE_WIDTH = 22;
constexpr int LIST_NEEDS_COLUMN = 49;
constexpr int LIST_NEEDS_WIDTH = 14;

bool showsLongNames(const ProgramState& state);
// The page's entries put in the list's order, read again for a new page.
void orderTheList(ProgramState& state);
// The next order (F7): listing, name, date, size, title, and round.
void stepTheListOrder(ProgramState& state);
const char* listOrderName(ListOrder order);
void drawList(ProgramState& state);
// The list's order at the right of the path row; nothing there for the grid.
void showTheOrder(const ProgramState& state);
// Draws the entry's row; when it stands on another screen of rows than the
// one shown, that screen is drawn.
void writeListRow(ProgramState& state, uint16_t index, bool highlighted);
// The entry step rows away in the list's order, or the entry itself at an end.
uint16_t listNeighbour(const ProgramState& state, uint16_t index, int step);
// The entry drawn on that screen row, or -1.
int listIndexAt(const ProgramState& state, int row);
// Keeps what the analysis found of the page entry in the index, unless it
// holds the file as it is now.
void keepInTheIndex(ProgramState& state, uint16_t index, WadAnalysis& analysis);
// What the file area shows, and its order, as the settings keep them.
void takeTheKeptListSettings(ProgramState& state);
void keepTheListSettings(ProgramState& state);
