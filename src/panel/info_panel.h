// The info panel at the right edge of the screen, and where its parts stand.
#pragma once
#include "analysis/game_flags.h"
#include "analysis/wad_findings.h"
#include "analysis/level_detection.h"

#include <cstdint>

constexpr int PANEL_COLUMN = 66;
constexpr int PANEL_VERDICT_ROW = 3;
constexpr int PANEL_VERDICT_COLUMN = 69;
// The level grid: three columns of five characters from row 4.
constexpr int LEVEL_GRID_FIRST_ROW = 4;
constexpr int LEVEL_GRID_COLUMN_WIDTH = 5;
constexpr int SINGLE_PLAYER_ROW = 15;
constexpr int COOPERATIVE_ROW = 16;
constexpr int DEATHMATCH_ROW = 17;
constexpr int DIFFICULTY_ROW = 18;
constexpr int GRAPHIC_ROW = 19;
constexpr int SOUND_ROW = 20;
constexpr int MUSIC_ROW = 21;
constexpr int DEMO_ROW = 22;
constexpr int FILE_SIZE_ROW = 23;
constexpr int FILE_DATE_ROW = 24;
constexpr int FILE_TIME_ROW = 25;

void drawInfoPanel(uint8_t& panelGame, uint8_t game);
// Marks the level in the grid, switching the grid to the level's game first.
void markLevel(uint8_t& panelGame, const char* level);
void showFindings(const WadFindings& findings);
void showVerdict(const GameFlags& games);
