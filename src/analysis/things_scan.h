#pragma once
#include "analysis/wad_findings.h"
#include "analysis/wad_format.h"
#include "platform/dos/dos.h"

#include <cstddef>
#include <cstdint>

// One analysis reads at most this many THINGS records in all: far above
// any real map, whose THINGS hold tens of thousands at most, and a bound
// on the time that a crafted file can take.
constexpr uint32_t THINGS_RECORD_BUDGET = 4000000;
// The walk ends at entry 32767, so it meets at most this many levels.
constexpr size_t MOST_LEVELS_WALKED = 32767 / LEVEL_LUMP_SPAN + 1;

// The starts found in one level's THINGS.
struct LevelStarts {
    bool player2 = false;
    bool player3 = false;
    bool player4 = false;
    int16_t deathmatch = 0;
};

struct ScannedLump {
    uint32_t start;
    uint32_t size;
    LevelStarts starts;
};

// What the THINGS scans of one analysis have read: the records still
// allowed, and every lump already scanned, so that levels whose entries
// point at the same lump are folded from what the first scan found.
struct ThingsLedger {
    uint32_t recordsLeft;
    size_t scannedCount;
    ScannedLump scanned[MOST_LEVELS_WALKED];
};

void startThingsLedger(ThingsLedger& ledger);
// Scans the THINGS lump of the level whose marker name stands at
// markerPosition and folds its play modes into the findings. False when
// a read came up short; what was read until then is folded all the same.
// Once the ledger's budget is spent, no further record is read.
bool scanLevelThings(DosFile* file, uint32_t markerPosition, WadFindings& findings, ThingsLedger& ledger);
