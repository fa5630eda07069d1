#pragma once
#include "state/program_state.h"


// Restores the start directory, prints the command hint and ends the
// program with exit status 1.
[[noreturn]] void runExitSequence(ProgramState& state);
