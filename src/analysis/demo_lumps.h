// The demo lumps of a WAD: the game version each was recorded with, the
// level it records, and whether it is whole.
#pragma once
#include "analysis/lump_directory.h"
#include "games/port_families.h"

#include <string>
#include <vector>

struct DemoLump {
    std::string name;
    int version = 0;       // the first byte: 104-109 DOOM 1.4-1.9, 200-203 Boom and MBF, 221 MBF21
    std::string versionText; // "DOOM 1.9", "Boom 2.02", "MBF", "MBF21", or "unknown"
    std::string level;     // ExMy or MAPnn, empty when unknown
    PortFamily family = PortFamily::Vanilla; // the least capable family that plays it back
    std::string problem;   // why it cannot be played ("truncated", "not a demo"), or empty
};

// Every lump the analysis counts as a demo, in directory order; doom2 when
// the file is for DOOM 2, so that a level is MAPnn.
std::vector<DemoLump> findDemoLumps(LumpReader& reader, bool doom2);
