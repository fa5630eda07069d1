// The program-wide state, all of it in one place.
#pragma once
#include "state/config_state.h"
#include "state/file_page.h"
#include "state/findings_state.h"
#include "state/marks_state.h"
#include "state/navigation_state.h"

// Puts every program-wide variable back to its value at program start,
// releasing startupDirectory when it is held.
void resetProgramState();
