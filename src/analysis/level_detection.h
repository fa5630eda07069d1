#pragma once
#include "analysis/game_flags.h"
#include "analysis/things_scan.h"
#include "analysis/wad_findings.h"
#include "analysis/wad_format.h"
#include "platform/dos/dos.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class LevelOutcome { NotLevel, Level, ReadFailed };

// Where a level stands in its game's grid of the panel, counted from 0:
// a line and a column of the three.
struct LevelCell {
    uint8_t game;
    int line;
    int column;
};

// One level marker of the directory and the entries that belong to it.
struct LevelMap {
    std::string level;      // ExMy or MAPnn
    MapFormat format = MapFormat::Doom;
    uint32_t markerIndex = 0; // 0-based place of the marker in the directory
    uint32_t span = 0;        // the marker and its own entries
    std::string nameSpace;  // of a UDMF level, lower case
    LevelStarts starts;     // the player and deathmatch starts of its things
    std::string source = {}; // the WAD inside a pk3 that holds it, or empty: the analysed file
};

// "doom", "hexen" or "udmf", as --info and the level screen name a format.
const char* mapFormatName(MapFormat format);
// Whether the exact, case-sensitive name is one of the 59 level names,
// and where its cell stands in the panel's level grid.
bool levelCellOf(const char* name, LevelCell& cell);
bool isLevelName(const char* name);
// Whether a name with that first byte can be a level's: ExMy and MAPxx
// begin with E or M, so most names are told at once.
inline bool mayBeLevelName(char firstByte) { return firstByte == 'E' || firstByte == 'M'; }
// ExMy for x and y of 1 to 9, MAPnn for 01 to 99: every level a port plays
// by its standard name, the 59 of the grid among them.
bool isWiderLevelName(std::string_view name);
// A standard level name taken apart: DOOM's ExMy is game 1, episode x and
// map y; DOOM 2's MAPnn is game 2, episode 0 and map nn.
struct LevelName {
    int game = 0; // 0 for a name that is no standard level name
    int episode = 0;
    int map = 0;
};
LevelName parseLevelName(std::string_view name);
// A name that a map list can give a level's marker: one to eight
// characters of those a lump name holds.
bool isMarkerName(const std::string& name);
// MAP33 and on, E5M1 and on: a level that only a port past vanilla plays,
// with the reason ("MAP33: level beyond MAP32"), or empty.
std::string beyondVanillaReason(const std::string& level);
// The format of the level whose marker name stands at markerPosition and
// how many entries it spans, marker included, looking at no more than
// entriesAfter entries after the marker. A UDMF level (TEXTMAP first)
// runs to its ENDMAP, any other keeps its ten map lumps; neither reaches
// past the next level marker. A name that cannot be read leaves the ten.
void findLevelEntries(DosFile* file, uint32_t markerPosition, uint32_t entriesAfter, LevelMap& map);
// Handles a level marker: warp target, ruling out the other game, its
// entries and the scan of its things.
LevelOutcome detectLevel(const char* name, DosFile* file, uint32_t namePosition, uint32_t entriesAfter,
                         WadFindings& findings, GameFlags& games, ThingsLedger& ledger, LevelMap& map);
