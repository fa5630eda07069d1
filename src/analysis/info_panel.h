#pragma once
#include "analysis/wad_findings.h"

#include <cstdint>

// The level grid the panel shows: GAME_DOOM1 or GAME_DOOM2.
extern uint8_t panelGame;

void drawInfoPanel(uint8_t game);
void showFindings(const WadFindings& findings);
void showVerdict();
