#pragma once
#include "state/program_state.h"

#include <cstdint>

// Start directory, configuration, listing directory, mouse, screen and the
// first page with its first file analysed, into a state fresh but for the
// listing arguments.
void startUp(ProgramState& state);
void drawHeader(uint16_t withoutMouse);
