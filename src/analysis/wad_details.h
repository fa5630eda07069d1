// What is worked out of a WAD only where it is shown or used, never on
// the panel's own path: what the file needs and the names of its levels.
#pragma once
#include "analysis/level_names.h"
#include "analysis/wad_needs.h"
#include "analysis/wad_walk.h"

#include <map>
#include <string>

struct WadDetails {
    WadNeeds needs;
    std::map<std::string, LevelTitle> levelTitles; // by level
};

// Reads the file of that name in the current directory, after its
// analysis; forDoom1 when the analysis found it is for DOOM 1.
WadDetails describeWad(const std::string& fileName, const WadAnalysis& analysis, bool forDoom1);
