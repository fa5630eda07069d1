#pragma once
#include <cstdint>

// Starts DOOM or DOOM 2 on the selected WAD; never returns.
[[noreturn]] void launchGame(uint16_t withoutMouse, uint16_t selected);
