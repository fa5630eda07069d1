// Analyses WAD fixtures through the real file services and reads the
// info panel back from the screen.
#pragma once
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <string>

// Writes the bytes as NAME.WAD into the tree's drive C:, lists it as page
// entry 0 and analyses it. The panel game of earlier analyses stays.
void analyseFixture(const TempTree& tree, const std::vector<uint8_t>& bytes, const std::string& name = "T");
// Lists and analyses a file of a host directory mapped as drive C:.
void analyseListedFile(const std::string& hostDirectory, const std::string& dosBaseName);
// The light grey (found) text of a panel row, trailing blanks dropped.
std::string litPanelText(int row);
// Every lit level name of the level grid, in row order.
std::vector<std::string> litLevels();
std::string verdictText();
