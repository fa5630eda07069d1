// The results of one WAD analysis.
#pragma once
#include <cstddef>
#include <cstdint>

struct WadFindings {
    uint8_t singlePlayer;
    uint8_t coopPlayers;
    uint8_t deathmatchStarts;
    uint8_t difficultyUsed;
    uint8_t newGraphic;
    uint8_t newSoundFx;
    uint8_t newMusic;
    uint8_t newDemo;
};

constexpr uint8_t GAME_POSSIBLE = 0xFF;
constexpr uint8_t GAME_RULED_OUT = 0;
constexpr uint8_t GAME_DOOM1 = 0;
constexpr uint8_t GAME_DOOM2 = 0xFF;
constexpr size_t WARP_LEVEL_SIZE = 6; // "MAPnn" and its NUL

// Left by the last analysis for the launcher and the exit hint.
extern uint8_t doom1Possible;
extern uint8_t doom2Possible;
extern char warpLevel[WARP_LEVEL_SIZE];
