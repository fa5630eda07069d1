// What a WAD needs of the port that plays it: the least capable family of
// ports that can, with the first reason found.
#pragma once
#include "analysis/level_detection.h"
#include "analysis/lump_directory.h"
#include "games/port_families.h"

#include <cstdint>
#include <string>
#include <vector>


struct WadNeeds {
    PortFamily family = PortFamily::Vanilla;
    int complevel = NO_COMPLEVEL;
    std::string reason; // empty for vanilla
};

// "Boom (complevel 9)", "ZDoom": the family and its complevel, for a screen.
std::string needsSummary(const WadNeeds& needs);
// Judges the file from its directory, its levels as the walk found them
// and the lumps that tell.
WadNeeds judgeWadNeeds(LumpReader& reader, const std::vector<LevelMap>& maps, bool forDoom1);
