// F5: the files played last, newest first, with when, the port, the level
// and whether the start failed; Enter goes to the file under the cursor.
#pragma once
#include "state/program_state.h"

#include <string>

// Shows the list until Esc or F5 put the screen back; the host path of the
// file Enter chose, or empty.
std::string viewRecentPlays(ProgramState& state);
