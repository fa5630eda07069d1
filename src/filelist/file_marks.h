// Marks on the files of the page: Space or Insert marks the highlighted
// file to be played with others, in the order of marking.
#pragma once
#include "platform/console/console.h"
#include "state/program_state.h"

#include <cstdint>
#include <string>
#include <vector>

// The host path of the page entry, in the current directory.
std::string hostPathOfEntry(const FilePage& page, uint16_t index);
bool entryMarked(const ProgramState& state, uint16_t index);
// Marks the entry, or takes its mark away.
void toggleMark(ProgramState& state, uint16_t index);
// Takes away the marks of files that are no longer there; their host paths.
std::vector<std::string> dropMarksOfVanishedFiles(MarkedFiles& marked);
// How many marked files are there still.
size_t marksOfFilesThere(const MarkedFiles& marked);
// The colour of the entry's name: a marked name in yellow, white while
// highlighted; the others as the grid has them.
TextColor entryColor(const ProgramState& state, uint16_t index, bool highlighted);
