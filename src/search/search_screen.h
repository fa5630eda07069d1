// /: the search of the whole collection from the list. Each character
// typed searches the index anew; Enter goes to the file under the cursor.
#pragma once
#include "state/program_state.h"

#include <string>

// Shows the search until Esc puts the screen back; the host path of the
// file Enter chose, or empty.
std::string viewSearch(ProgramState& state);
