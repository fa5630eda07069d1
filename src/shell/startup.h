#pragma once
#include <cstdint>

constexpr char TITLE_TEXT[] = "DOOM I & II  Kerdal V1.7:12.94";

// The whole program: start-up, the main loop, and the exit.
void runKerdal();
void startUp();
void drawHeader(uint16_t withoutMouse);
// The cursor shown, the screen cleared and the title in blue at row 1,
// column 1: how the exit and the launcher leave the screen.
void showTitleScreen();
