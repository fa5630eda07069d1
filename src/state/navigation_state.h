// Where the main loop stands in the listing.
#pragma once
#include <cstdint>

extern bool quitRequested;
// The highlighted entry of the page.
extern uint16_t selectedIndex;
// How many files of the directory come before the page.
extern int32_t pageSkip;
