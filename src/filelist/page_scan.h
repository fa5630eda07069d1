#pragma once
#include "state/program_state.h"

#include <cstdint>

// Fills the page from a fresh search of "*.WAD", skipping pageSkip files.
void scanPage(ProgramState& state, int32_t pageSkip);
