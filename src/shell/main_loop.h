#pragma once
#include "launcher/launch_game.h"
#include "state/program_state.h"

// Runs until Esc, or until Enter ends in anything but a refusal shown in
// place; what it ended in.
EnterOutcome runMainLoop(ProgramState& state);
