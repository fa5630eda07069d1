#pragma once
#include <cstdint>

constexpr uint8_t DOS_BRIGHT_BIT = 8;
constexpr uint8_t DOS_BASE_COLOR_MASK = 7;

// The DOS colour numbers order blue, green, cyan, red; ANSI and curses
// order red, green, yellow, blue. Both put the bright half at 8-15.
constexpr uint8_t ANSI_OF_DOS_BASE_COLOR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t ansiColorOfDosColor(uint8_t dosColor) {
    return static_cast<uint8_t>(ANSI_OF_DOS_BASE_COLOR[dosColor & DOS_BASE_COLOR_MASK] |
                                (dosColor & DOS_BRIGHT_BIT));
}
