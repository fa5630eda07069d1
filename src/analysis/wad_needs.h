// What a WAD needs of the port that plays it: the least capable family of
// ports that can, with the first reason found.
#pragma once
#include "analysis/level_detection.h"
#include "analysis/lump_directory.h"
#include "games/port_families.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>


// "Boom (complevel 9)", "ZDoom": the family and its complevel, for a screen.
std::string needsSummary(const WadNeeds& needs);
// The family the author's word in the text file names (`Limit Removing`,
// `Boom compatible`, `GZDoom`, `prboom-plus`, `-complevel 9`, ...), or false
// for a word that names nothing known (`None`, `N/A`, `vanilla`).
bool familyOfAuthorsWord(std::string_view word, PortFamily& family);
// Raises the verdict to the family of the author's word: the text never
// lowers what the file's own bytes show.
void raiseByAuthorsWord(WadNeeds& needs, std::string_view word, bool forDoom1);
// Judges the file from its directory, its levels as the walk found them
// and the lumps that tell.
// A DEHACKED file started beside it counts as a DEHACKED lump does.
WadNeeds judgeWadNeeds(LumpReader& reader, const std::vector<LevelMap>& maps, bool forDoom1,
                       std::string_view dehackedBeside = {});
