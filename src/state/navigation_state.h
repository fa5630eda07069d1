// Where the main loop stands in the listing.
#pragma once
#include <cstdint>

extern bool quitRequested;
// The highlighted entry of the page.
extern uint16_t selectedIndex;
// How many files of the directory come before the page.
extern int32_t pageSkip;
// Counts the highlights drawn, so that what shows the highlighted file
// beyond the screen (row 26) knows when to show it anew.
extern uint32_t highlightCount;
