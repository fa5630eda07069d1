// F9: the idgames archive from the list. A query row, the uploads found
// (title, author, date, size, rating), an upload's page with its text
// file and reviews, and F8 to download it and list the WAD inside.
#pragma once
#include "state/program_state.h"

#include <string>

// The host path of a WAD downloaded and chosen, for the list to show, or
// empty when the screen was left without one.
std::string viewIdgames(ProgramState& state);
