#pragma once
#include "state/program_state.h"

#include <cstdint>
#include <string>
#include <vector>

// "x.zip: not a zip archive ..." for each zip archive of the current
// directory that cannot be read, in code page 437.
std::vector<std::string> unreadableArchiveReasons();
// Fills the page from a fresh search of "*.WAD", skipping pageSkip files.
void scanPage(ProgramState& state, int32_t pageSkip);
