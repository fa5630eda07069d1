// F4: the highlighted file's own full-screen pictures, one at a time below
// a title row that names the lump and its size; Left and Right step
// through them, F4 or Esc puts the screen back.
#pragma once
#include "state/program_state.h"

#include <string>

// The pictures of the last analysed file, of that DOS name in the current
// directory.
void viewWadPictures(ProgramState& state, const std::string& wadFileName);
