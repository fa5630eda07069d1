#pragma once
#include "analysis/wad_findings.h"
#include "analysis/wad_format.h"
#include "platform/dos/dos.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One analysis reads at most this many things in all, THINGS records and
// UDMF thing blocks alike: far above any real map, whose THINGS hold tens
// of thousands at most, and a bound on the time that a crafted file can take.
constexpr uint32_t THINGS_RECORD_BUDGET = 4000000;
// One analysis reads at most this many bytes of TEXTMAP text in all: the
// largest real maps are a few MB, and a crafted file of nothing but
// things takes no longer than the THINGS budget does.
constexpr uint32_t TEXTMAP_BYTE_BUDGET = 8u * 1024 * 1024;

// The starts found in one level's things.
struct LevelStarts {
    bool player1 = false;
    bool player2 = false;
    bool player3 = false;
    bool player4 = false;
    int16_t deathmatch = 0;
    // Every deathmatch start of the level, however many, for the report and
    // the level screen; the count above wraps as the panel's does.
    uint32_t deathmatchCount = 0;
    // The scan stopped once nothing more could change what the panel
    // shows: deathmatchCount may then be short of the level's own.
    bool endedEarly = false;
    bool readToTheEnd = false; // set for a count of every deathmatch start
    bool things = false;       // the level has a thing at all
    bool cutByBudget = false;  // the analysis's budget ended the reading before the lump's end
    // Every record of the Doom-format THINGS lump at thingsPosition, of
    // thingsSize bytes, was read, and each is a vanilla thing (isVanillaThing):
    // what a port needs is then not to be looked for in those things.
    bool vanillaThings = false;
    uint32_t thingsPosition = 0;
    uint32_t thingsSize = 0;
};

struct ScannedLump {
    LevelStarts starts;
    std::string nameSpace;
};

// What the THINGS scans of one analysis have read: the things and text
// still allowed, and every lump already scanned, so that levels whose
// entries point at the same lump are folded from what the first scan found.
struct ThingsLedger {
    uint32_t recordsLeft;
    uint32_t textBytesLeft;
    // by position, size and format of the lump
    std::unordered_map<uint64_t, ScannedLump> scanned[MAP_FORMAT_COUNT];
    // Room for the records read a block at a time, and for a TEXTMAP; made
    // when first needed and kept for the analysis's other levels.
    std::unique_ptr<uint8_t[]> block = {};
    std::unique_ptr<char[]> text = {};
    size_t textCapacity = 0;
};

void startThingsLedger(ThingsLedger& ledger);
// Scans the things of the level whose marker name stands at markerPosition
// (the entry after the marker: THINGS, or the TEXTMAP of a UDMF level) and
// folds its play modes into the findings; a UDMF level's namespace is
// kept in nameSpace. False when a read came up short; what was read until
// then is folded all the same. Once the ledger's budget is spent, no
// further thing is read.
bool scanLevelThings(DosFile* file, uint32_t markerPosition, MapFormat format, WadFindings& findings,
                     ThingsLedger& ledger, std::string& nameSpace, LevelStarts& starts);
// Every deathmatch start of the level whose marker name stands at
// markerPosition, read to the end of its things within the budgets.
uint32_t countDeathmatchStarts(DosFile* file, uint32_t markerPosition, MapFormat format);
