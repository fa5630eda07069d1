// Row 26, on a terminal that has it: the highlighted file's host name, the
// title from its text file and what it needs of a port, and the keys a
// newcomer needs at the right end.
#pragma once
#include "state/program_state.h"

#include <string>

// Shows the row for the highlighted file, with the text typed to find a
// file when there is one; does nothing on a terminal without row 26.
void showStatusRow(ProgramState& state, const std::string& typedText);
