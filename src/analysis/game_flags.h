// Which game a file can be for, as one analysis works it out: a flag per
// game, lowered by the evidence, and the first level.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint8_t GAME_POSSIBLE = 0xFF;
constexpr uint8_t GAME_RULED_OUT = 0;
constexpr uint8_t GAME_DOOM1 = 0;
constexpr uint8_t GAME_DOOM2 = 0xFF;
constexpr size_t WARP_LEVEL_SIZE = 6; // "MAPnn" and its NUL

struct GameFlags {
    uint8_t doom1Possible = GAME_POSSIBLE;
    uint8_t doom2Possible = GAME_POSSIBLE;
    std::string warpLevel; // the first level in directory order, or empty
};

// The file is for DOOM 1 and not for DOOM 2: its verdict takes DOOM's complevel.
inline bool forDoom1Only(const GameFlags& flags) {
    return flags.doom1Possible == GAME_POSSIBLE && flags.doom2Possible == GAME_RULED_OUT;
}

// The verdict the panel shows for the flags: " DOOM 1 ", " DOOM 2 ",
// "DOOM 1+2" or " DOOM ? ".
inline const char* gameVerdictOf(uint8_t doom1Possible, uint8_t doom2Possible) {
    if (doom1Possible == GAME_POSSIBLE && doom2Possible == GAME_POSSIBLE) return "DOOM 1+2";
    if (doom1Possible == GAME_POSSIBLE) return " DOOM 1 ";
    if (doom2Possible == GAME_POSSIBLE) return " DOOM 2 ";
    return " DOOM ? ";
}
