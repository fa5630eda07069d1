// The analysis of the highlighted file, shown in the info panel and kept
// as the program's for the launcher, the exit hint and the screens that
// show more of the file.
#pragma once
#include "analysis/wad_walk.h"
#include "state/program_state.h"

#include <cstdint>

// Analyses the WAD of the page entry, makes its game flags and first
// level the program's, and fills the panel.
void analyseWad(ProgramState& state, uint16_t index);
// The analysis of the listed file of that DOS name, kept while the file is
// unchanged.
std::shared_ptr<WadAnalysis> analysisOfListedFile(Analyses& analyses, const std::string& dosName);
// The panel drawn from an analysis of the entry, as the walk met the
// levels: the frame of the grid last shown, the file's size and dates, each
// level marked (a level of the other game switches the grid), the findings
// and the verdict.
void showAnalysis(uint8_t& panelGame, const FileEntry& entry, const WadAnalysis& analysis);
// What to say of a file that is no WAD: why an entry of an archive could
// not be read (encrypted, past the limits, a bad CRC), else the words given.
std::string readFailureText(const WadAnalysis& analysis, const std::string& notAWad);
