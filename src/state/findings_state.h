// What the last analysis left for the panel, the launcher and the exit hint.
#pragma once
#include "analysis/game_flags.h"

#include <cstdint>

struct Findings {
    uint8_t doom1Possible = GAME_POSSIBLE;
    uint8_t doom2Possible = GAME_POSSIBLE;
    // The first level of the file in directory order, or empty.
    char warpLevel[WARP_LEVEL_SIZE] = "";
    // The skill chosen on the level screen for the highlighted file (1 to 5),
    // or 0 for the port's own default; cleared by every analysis.
    uint8_t chosenSkill = 0;
    // The level grid the panel shows: GAME_DOOM1 or GAME_DOOM2.
    uint8_t panelGame = GAME_DOOM1;
};
