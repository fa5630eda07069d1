#pragma once
#include <cstdint>

extern bool quitRequested;
extern uint16_t selectedIndex;
extern int32_t pageSkip;

void runMainLoop();
