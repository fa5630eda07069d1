#pragma once
#include "analysis/things_scan.h"
#include "analysis/wad_findings.h"
#include "platform/dos/dos.h"

#include <cstdint>

enum class LevelOutcome { NotLevel, Level, ReadFailed };

struct LevelCell {
    uint8_t game;
    int row;
    int column;
};

// Whether the exact, case-sensitive name is one of the 59 level names,
// and where its cell stands in the panel's level grid.
bool levelCellOf(const char* name, LevelCell& cell);
// Handles a level marker: warp target, grid switch, ruling out the other
// game, its cell, and the scan of its THINGS.
LevelOutcome detectLevel(const char* name, DosFile* file, uint32_t namePosition, WadFindings& findings,
                         ThingsLedger& ledger);
