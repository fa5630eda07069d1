#pragma once
#include "state/program_state.h"

// The whole program on a fresh state (the listing arguments filled in):
// start-up, the main loop, and the game started or the exit.
[[noreturn]] void runKerdal(ProgramState& state);
