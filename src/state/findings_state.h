// What the last analysis left for the panel, the launcher and the exit hint.
#pragma once
#include "analysis/game_flags.h"

#include <cstdint>

extern uint8_t doom1Possible;
extern uint8_t doom2Possible;
// The first level of the file in directory order, or empty.
extern char warpLevel[WARP_LEVEL_SIZE];
// The skill chosen on the level screen for the highlighted file (1 to 5),
// or 0 for the port's own default; cleared by every analysis.
extern uint8_t chosenSkill;
// The level grid the panel shows: GAME_DOOM1 or GAME_DOOM2.
extern uint8_t panelGame;
