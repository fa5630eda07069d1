#pragma once
#include <cstdint>

constexpr char TITLE_TEXT[] = "DOOM I & II  Kerdal V1.7:12.94";

// The whole program: start-up, the main loop, and the exit.
void runKerdal();
void startUp();
void drawHeader(uint16_t withoutMouse);
