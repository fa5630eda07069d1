// Level detection: ExMy (E1M1 to E3M9) and MAPnn (MAP01 to MAP32).
#include "analysis/level_detection.h"

#include "analysis/things_scan.h"
#include "analysis/wad_reading.h"

#include <cstring>

namespace {

// Recognises level names in a WAD directory and works out what belongs to each level. detectLevel
// is the entry point: a name that fits the level grid lowers the other game's flag, then
// findLevelEntries settles the map's format and span, and scanLevelThings reads its things in that
// format. The grid names, E1M1 to E3M9 and MAP01 to MAP32, are stricter than the wider ones that
// parseLevelName and beyondVanillaReason accept. Results go into structures the caller passes in;
// nothing is kept between calls.
constexpr int DOOM1_EPISODES = 3;
constexpr int DOOM1_MISSIONS = 9;
constexpr int DOOM2_MAPS = 32;
constexpr size_t DOOM1_NAME_LENGTH = 4;
constexpr size_t DOOM2_NAME_LENGTH = 5;
constexpr int DOOM2_MAPS_PER_GRID_COLUMN = 11;

bool isDigitIn(char c, int low, int high) { return c >= '0' + low && c <= '0' + high; }

// The characters are tested in order, so that none past the name's end is read.
bool doom1Cell(const char* name, LevelCell& cell) {
    if (name[0] != 'E' || !isDigitIn(name[1], 1, DOOM1_EPISODES) || name[2] != 'M' ||
        !isDigitIn(name[3], 1, DOOM1_MISSIONS) || name[DOOM1_NAME_LENGTH] != '\0')
        return false;
    int episode = name[1] - '0';
    int mission = name[3] - '0';
    cell = LevelCell{GAME_DOOM1, mission - 1, episode - 1};
    return true;
}

bool doom2Cell(const char* name, LevelCell& cell) {
    if (name[0] != 'M' || name[1] != 'A' || name[2] != 'P' || !isDigitIn(name[3], 0, 9) || !isDigitIn(name[4], 0, 9) ||
        name[DOOM2_NAME_LENGTH] != '\0')
        return false;
    int map = (name[3] - '0') * 10 + (name[4] - '0');
    // Two digits can spell 0 to 99, so MAP00 and MAP33 are turned away here.
    if (map < 1 || map > DOOM2_MAPS) return false;
    cell = LevelCell{GAME_DOOM2, (map - 1) % DOOM2_MAPS_PER_GRID_COLUMN, (map - 1) / DOOM2_MAPS_PER_GRID_COLUMN};
    return true;
}

} // namespace

bool levelCellOf(const char* name, LevelCell& cell) { return doom1Cell(name, cell) || doom2Cell(name, cell); }

const char* mapFormatName(MapFormat format) {
    switch (format) {
    case MapFormat::Doom: return "doom";
    case MapFormat::Hexen: return "hexen";
    case MapFormat::Udmf: return "udmf";
    }
    return "doom";
}

bool isLevelName(const char* name) {
    LevelCell cell;
    return levelCellOf(name, cell);
}

// The size is tested before any character, as a string_view need not end in a NUL.
bool isWiderLevelName(std::string_view name) {
    if (name.size() == DOOM1_NAME_LENGTH)
        return name[0] == 'E' && isDigitIn(name[1], 1, 9) && name[2] == 'M' && isDigitIn(name[3], 1, 9);
    return name.size() == DOOM2_NAME_LENGTH && name.compare(0, 3, "MAP") == 0 && isDigitIn(name[3], 0, 9) &&
           isDigitIn(name[4], 0, 9) && !(name[3] == '0' && name[4] == '0');
}

LevelName parseLevelName(std::string_view name) {
    if (!isWiderLevelName(name)) return {};
    if (name[0] == 'E') return {1, name[1] - '0', name[3] - '0'};
    return {2, 0, (name[3] - '0') * 10 + (name[4] - '0')};
}

bool isMarkerName(const std::string& name) {
    if (name.empty() || name.size() > LUMP_NAME_LENGTH) return false;
    // strchr also finds the string's own terminator, so a zero byte must be excluded before the
    // call.
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && std::strchr("[]-_\\^", c) != nullptr))) return false;
    return true;
}

std::string beyondVanillaReason(const std::string& level) {
    if (!isWiderLevelName(level)) return {};
    if (level.size() == DOOM2_NAME_LENGTH && std::stoi(level.substr(3)) > DOOM2_MAPS) return level + ": level beyond MAP32";
    // E4M1 gets no reason here, although it lies outside the grid that levelCellOf knows.
    if (level.size() == DOOM1_NAME_LENGTH && level[1] > '4') return level + ": level beyond episode 4";
    return {};
}

void findLevelEntries(DosFile* file, uint32_t markerPosition, uint32_t entriesAfter, LevelMap& map) {
    map.format = MapFormat::Doom;
    map.span = LEVEL_LUMP_SPAN;
    char name[LUMP_NAME_BUFFER_SIZE] = {};
    bool udmf = false;
    uint32_t lookahead = HEXEN_LEVEL_LOOKAHEAD;
    for (uint32_t after = 1; after <= entriesAfter && (udmf || after <= lookahead); ++after) {
        // markerPosition points at a name field, so whole entry steps land on the names of the
        // following entries.
        if (!readLumpName(file, markerPosition + after * LUMP_ENTRY_SIZE, name)) return;
        if (after == 1 && std::strcmp(name, "TEXTMAP") == 0) {
            udmf = true;
            map.format = MapFormat::Udmf;
        }
        if (isLevelName(name)) {
            // The distance to the next marker equals the entries before it, this marker included:
            // a marker at 3 gives a span of 3.
            if (udmf || after < static_cast<uint32_t>(LEVEL_LUMP_SPAN)) map.span = after;
            return;
        }
        if (udmf && std::strcmp(name, "ENDMAP") == 0) {
            map.span = after + 1;
            return;
        }
        // The loop goes on after BEHAVIOR, since a level marker further on may still shorten the
        // span.
        if (!udmf && std::strcmp(name, "BEHAVIOR") == 0) map.format = MapFormat::Hexen;
    }
    // Without an ENDMAP or another marker, the level takes every remaining entry.
    if (udmf) map.span = entriesAfter + 1;
}

LevelOutcome detectLevel(const char* name, DosFile* file, uint32_t namePosition, uint32_t entriesAfter,
                         WadFindings& findings, GameFlags& games, ThingsLedger& ledger, LevelMap& map) {
    LevelCell cell;
    if (!levelCellOf(name, cell)) return LevelOutcome::NotLevel;
    if (games.warpLevel.empty()) games.warpLevel = name;
    if (cell.game == GAME_DOOM1) {
        // A file with both kinds of level name ends with both games ruled out.
        games.doom2Possible = GAME_RULED_OUT;
    } else {
        games.doom1Possible = GAME_RULED_OUT;
    }
    map.level = name;
    // This must precede the scan, which is given the format found here.
    findLevelEntries(file, namePosition, entriesAfter, map);
    bool complete = scanLevelThings(file, namePosition, map.format, findings, ledger, map.nameSpace, map.starts);
    return complete ? LevelOutcome::Level : LevelOutcome::ReadFailed;
}
