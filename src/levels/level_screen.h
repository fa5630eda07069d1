// F3: the levels of the highlighted file on the whole screen, with what
// the file needs, the port Enter would start, the skill, and Enter on the
// level under the cursor.
#pragma once
#include "launcher/launch_game.h"

#include <string>

// Shows the levels of the WAD of that DOS name in the current directory,
// which the last analysis read, until Esc or F3 put the screen back cell
// by cell, or Enter starts the game. What Enter ended in when it ends the
// screen (a start, or Esc at the question which game), else nothing.
EnterOutcome viewLevels(ProgramState& state, const std::string& wadFileName);
