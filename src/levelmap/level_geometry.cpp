// Line colours follow the game's automap: a line with one side, or flagged
// secret, is a wall; a two-sided line is a floor step where the floors of
// its sectors differ, else a ceiling step where the ceilings do, else a
// passage; a line flagged never to be drawn is left out.
#include "levelmap/level_geometry.h"

#include "analysis/lump_bytes.h"
#include "analysis/lump_directory.h"
#include "analysis/text_lines.h"
#include "analysis/udmf_text.h"
#include "platform/dos/dos.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr uint32_t DOOM_LINEDEF_SIZE = 14;
constexpr uint32_t HEXEN_LINEDEF_SIZE = 16;
constexpr uint32_t DOOM_FRONT_SIDE_OFFSET = 10;
constexpr uint32_t HEXEN_FRONT_SIDE_OFFSET = 12;
constexpr uint32_t LINEDEF_FLAGS_OFFSET = 4;
constexpr uint32_t VERTEX_SIZE = 4;
constexpr uint32_t SIDEDEF_SIZE = 30;
constexpr uint32_t SIDEDEF_SECTOR_OFFSET = 28;
constexpr uint32_t SECTOR_SIZE = 26;
constexpr uint32_t SECTOR_CEILING_OFFSET = 2;
constexpr uint32_t DOOM_THING_X_OFFSET = 0;
constexpr uint32_t HEXEN_THING_X_OFFSET = 2;
constexpr uint16_t NO_SIDE = 0xFFFF;
constexpr uint16_t LINE_SECRET = 0x20;
constexpr uint16_t LINE_NEVER_DRAWN = 0x80;
constexpr int64_t PLAYER1_START = 1;


struct SectorHeights {
    double floor = 0;
    double ceiling = 0;
};

MapLineKind kindOfLine(bool twoSided, bool secret, std::optional<SectorHeights> front, std::optional<SectorHeights> back) {
    if (!twoSided || secret) return MapLineKind::Wall;
    if (!front || !back) return MapLineKind::Passage;
    if (front->floor != back->floor) return MapLineKind::FloorStep;
    if (front->ceiling != back->ceiling) return MapLineKind::CeilingStep;
    return MapLineKind::Passage;
}

// Keeps a line whose ends are both among the vertices; counts the others.
void addLine(LevelGeometry& geometry, uint64_t from, uint64_t to, MapLineKind kind) {
    if (from >= geometry.vertices.size() || to >= geometry.vertices.size()) {
        ++geometry.linesPastVertices;
        return;
    }
    geometry.lines.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to), kind});
}

void noteWhatIsMissing(LevelGeometry& geometry, bool hadLines) {
    if (geometry.vertices.empty()) geometry.missing = "no vertices";
    else if (!hadLines) geometry.missing = "no lines";
    else if (geometry.lines.empty() && geometry.linesNeverDrawn > 0) geometry.missing = "every line is flagged never to be drawn";
    if (geometry.linesPastVertices > 0) {
        std::string past = std::to_string(geometry.linesPastVertices) +
                           (geometry.linesPastVertices == 1 ? " line points" : " lines point") + " past the vertices";
        geometry.missing = geometry.missing.empty() ? past : geometry.missing + ", " + past;
    }
    if (geometry.coordinatesClamped > 0) {
        std::string clamped = std::to_string(geometry.coordinatesClamped) +
                              (geometry.coordinatesClamped == 1 ? " coordinate" : " coordinates") +
                              " beyond -32768..32767 put at the edge";
        geometry.missing = geometry.missing.empty() ? clamped : geometry.missing + ", " + clamped;
    }
}

// The heights of the sector on the side of that sidedef, when both exist.
std::optional<SectorHeights> sectorOfSide(const BinaryLevelLumps& lumps, uint16_t side) {
    size_t at = static_cast<size_t>(side) * SIDEDEF_SIZE;
    if (side == NO_SIDE || at + SIDEDEF_SIZE > lumps.sidedefs.size()) return std::nullopt;
    size_t sector = static_cast<size_t>(lumpWordAt(lumps.sidedefs, at + SIDEDEF_SECTOR_OFFSET)) * SECTOR_SIZE;
    if (sector + SECTOR_SIZE > lumps.sectors.size()) return std::nullopt;
    return SectorHeights{static_cast<double>(lumpSignedWordAt(lumps.sectors, sector)),
                         static_cast<double>(lumpSignedWordAt(lumps.sectors, sector + SECTOR_CEILING_OFFSET))};
}

void readBinaryPlayerStart(MapFormat format, std::string_view things, LevelGeometry& geometry) {
    bool hexen = format == MapFormat::Hexen;
    uint32_t size = hexen ? HEXEN_THING_RECORD_SIZE : THING_RECORD_SIZE;
    uint32_t typeAt = hexen ? HEXEN_THING_TYPE_OFFSET : THING_TYPE_OFFSET;
    uint32_t xAt = hexen ? HEXEN_THING_X_OFFSET : DOOM_THING_X_OFFSET;
    // The game puts the player at the last player 1 start; earlier ones are dolls.
    for (size_t at = 0; at + size <= things.size(); at += size) {
        if (lumpWordAt(things, at + typeAt) != PLAYER1_START) continue;
        geometry.hasPlayerStart = true;
        geometry.playerStart = {static_cast<double>(lumpSignedWordAt(things, at + xAt)),
                                static_cast<double>(lumpSignedWordAt(things, at + xAt + 2))};
    }
}

// UDMF: the blocks that the map is drawn from, with the keys that matter.
enum UdmfKind { UDMF_VERTEX, UDMF_LINEDEF, UDMF_SIDEDEF, UDMF_SECTOR, UDMF_THING };
constexpr const char* UDMF_KIND_NAMES[] = {"vertex", "linedef", "sidedef", "sector", "thing"};

struct UdmfLine {
    int64_t from = -1;
    int64_t to = -1;
    int64_t front = -1;
    int64_t back = -1;
    bool secret = false;
    bool neverDrawn = false;
};

struct UdmfThingPlace {
    int64_t type = 0;
    MapPoint place;
};

struct UdmfGatherer {
    LevelGeometry geometry;
    MapPoint vertex;
    UdmfLine line;
    int64_t sideSector = -1;
    SectorHeights sector;
    UdmfThingPlace thing;
    std::vector<UdmfLine> lines;
    std::vector<int64_t> sideSectors;
    std::vector<SectorHeights> sectors;
};

bool parseNumber(std::string_view text, double& value) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A port holds a coordinate in 16.16 fixed point: whole units from -32768
// to 32767. A number past them, or none at all (nan, inf), is put at the
// nearest end (nan at 0) and counted, so the map draws in bounded time.
constexpr double LOWEST_COORDINATE = -32768;
constexpr double HIGHEST_COORDINATE = 32767;

void parseCoordinate(std::string_view text, double& value, LevelGeometry& geometry) {
    double read = 0;
    if (!parseNumber(text, read)) return;
    if (std::isfinite(read) && read >= LOWEST_COORDINATE && read <= HIGHEST_COORDINATE) {
        value = read;
        return;
    }
    ++geometry.coordinatesClamped;
    value = std::isnan(read) ? 0 : std::clamp(read, LOWEST_COORDINATE, HIGHEST_COORDINATE);
}

// The longest name a block or key here has: "heightceiling".
constexpr size_t LONGEST_UDMF_NAME = 13;

// The name in lower case, in the room given; empty when it is longer than
// any name looked for.
std::string_view lowerCaseName(std::string_view name, char (&room)[LONGEST_UDMF_NAME]) {
    if (name.size() > LONGEST_UDMF_NAME) return {};
    for (size_t i = 0; i < name.size(); ++i) room[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
    return {room, name.size()};
}

int udmfKindOf(std::string_view name, void*) {
    char room[LONGEST_UDMF_NAME];
    std::string_view lower = lowerCaseName(name, room);
    for (int kind = UDMF_VERTEX; kind <= UDMF_THING; ++kind)
        if (lower == UDMF_KIND_NAMES[kind]) return kind;
    return UDMF_SKIP_BLOCK;
}

void noteInteger(std::string_view value, int64_t& target) {
    int64_t number = 0;
    if (parseUdmfInteger(value, number)) target = number;
}

// Keys of the blocks, told apart by their length and letters in one step:
// most assignments of a map are of keys that matter nowhere here.
enum class UdmfKey { Other, X, Y, V1, V2, SideFront, SideBack, Secret, DontDraw, Sector, HeightFloor, HeightCeiling, Type };

UdmfKey keyOf(std::string_view key) {
    struct Known {
        std::string_view name;
        UdmfKey key;
    };
    static constexpr Known KNOWN[] = {
        {"x", UdmfKey::X}, {"y", UdmfKey::Y}, {"v1", UdmfKey::V1}, {"v2", UdmfKey::V2},
        {"sidefront", UdmfKey::SideFront}, {"sideback", UdmfKey::SideBack}, {"secret", UdmfKey::Secret},
        {"dontdraw", UdmfKey::DontDraw}, {"sector", UdmfKey::Sector}, {"heightfloor", UdmfKey::HeightFloor},
        {"heightceiling", UdmfKey::HeightCeiling}, {"type", UdmfKey::Type},
    };
    // Most keys are of a length no known key has: told before any compare.
    constexpr uint32_t KNOWN_LENGTHS = 1u << 1 | 1u << 2 | 1u << 4 | 1u << 6 | 1u << 8 | 1u << 9 | 1u << 11 | 1u << 13;
    if (key.empty() || key.size() > LONGEST_UDMF_NAME || !(KNOWN_LENGTHS >> key.size() & 1)) return UdmfKey::Other;
    char room[LONGEST_UDMF_NAME];
    std::string_view lower = lowerCaseName(key, room);
    for (const Known& known : KNOWN)
        if (known.name.size() == lower.size() && std::equal(lower.begin(), lower.end(), known.name.begin())) return known.key;
    return UdmfKey::Other;
}

void noteUdmfField(int kind, std::string_view key, std::string_view value, bool quoted, void* context) {
    if (quoted) return;
    UdmfKey which = keyOf(key);
    if (which == UdmfKey::Other) return;
    UdmfGatherer& gatherer = *static_cast<UdmfGatherer*>(context);
    bool yes = (which == UdmfKey::Secret || which == UdmfKey::DontDraw) && sameLetters(value, "true");
    switch (kind) {
    case UDMF_VERTEX:
        if (which == UdmfKey::X) parseCoordinate(value, gatherer.vertex.x, gatherer.geometry);
        else if (which == UdmfKey::Y) parseCoordinate(value, gatherer.vertex.y, gatherer.geometry);
        return;
    case UDMF_LINEDEF:
        if (which == UdmfKey::V1) noteInteger(value, gatherer.line.from);
        else if (which == UdmfKey::V2) noteInteger(value, gatherer.line.to);
        else if (which == UdmfKey::SideFront) noteInteger(value, gatherer.line.front);
        else if (which == UdmfKey::SideBack) noteInteger(value, gatherer.line.back);
        else if (which == UdmfKey::Secret) gatherer.line.secret = yes;
        else if (which == UdmfKey::DontDraw) gatherer.line.neverDrawn = yes;
        return;
    case UDMF_SIDEDEF:
        if (which == UdmfKey::Sector) noteInteger(value, gatherer.sideSector);
        return;
    case UDMF_SECTOR:
        if (which == UdmfKey::HeightFloor) parseNumber(value, gatherer.sector.floor);
        else if (which == UdmfKey::HeightCeiling) parseNumber(value, gatherer.sector.ceiling);
        return;
    case UDMF_THING:
        if (which == UdmfKey::Type) noteInteger(value, gatherer.thing.type);
        else if (which == UdmfKey::X) parseCoordinate(value, gatherer.thing.place.x, gatherer.geometry);
        else if (which == UdmfKey::Y) parseCoordinate(value, gatherer.thing.place.y, gatherer.geometry);
        return;
    }
}

bool endUdmfBlock(int kind, void* context) {
    UdmfGatherer& gatherer = *static_cast<UdmfGatherer*>(context);
    switch (kind) {
    case UDMF_VERTEX: gatherer.geometry.vertices.push_back(gatherer.vertex); gatherer.vertex = {}; break;
    case UDMF_LINEDEF: gatherer.lines.push_back(gatherer.line); gatherer.line = {}; break;
    case UDMF_SIDEDEF: gatherer.sideSectors.push_back(gatherer.sideSector); gatherer.sideSector = -1; break;
    case UDMF_SECTOR: gatherer.sectors.push_back(gatherer.sector); gatherer.sector = {}; break;
    case UDMF_THING:
        if (gatherer.thing.type == PLAYER1_START) {
            gatherer.geometry.hasPlayerStart = true;
            gatherer.geometry.playerStart = gatherer.thing.place;
        }
        gatherer.thing = {};
        break;
    }
    return true;
}

std::optional<SectorHeights> udmfSectorOfSide(const UdmfGatherer& gatherer, int64_t side) {
    if (side < 0 || static_cast<uint64_t>(side) >= gatherer.sideSectors.size()) return std::nullopt;
    int64_t sector = gatherer.sideSectors[static_cast<size_t>(side)];
    if (sector < 0 || static_cast<uint64_t>(sector) >= gatherer.sectors.size()) return std::nullopt;
    return gatherer.sectors[static_cast<size_t>(sector)];
}

std::string_view lumpIn(const std::vector<std::string>& bytes, const std::vector<std::string>& names, const char* name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return bytes[i];
    return {};
}

} // namespace

LevelGeometry geometryOfBinaryLevel(MapFormat format, const BinaryLevelLumps& lumps) {
    LevelGeometry geometry;
    for (size_t at = 0; at + VERTEX_SIZE <= lumps.vertexes.size(); at += VERTEX_SIZE)
        geometry.vertices.push_back({static_cast<double>(lumpSignedWordAt(lumps.vertexes, at)),
                                     static_cast<double>(lumpSignedWordAt(lumps.vertexes, at + 2))});
    bool hexen = format == MapFormat::Hexen;
    uint32_t size = hexen ? HEXEN_LINEDEF_SIZE : DOOM_LINEDEF_SIZE;
    uint32_t sidesAt = hexen ? HEXEN_FRONT_SIDE_OFFSET : DOOM_FRONT_SIDE_OFFSET;
    for (size_t at = 0; at + size <= lumps.linedefs.size(); at += size) {
        uint16_t flags = lumpWordAt(lumps.linedefs, at + LINEDEF_FLAGS_OFFSET);
        if (flags & LINE_NEVER_DRAWN) {
            ++geometry.linesNeverDrawn;
            continue;
        }
        uint16_t front = lumpWordAt(lumps.linedefs, at + sidesAt);
        uint16_t back = lumpWordAt(lumps.linedefs, at + sidesAt + 2);
        MapLineKind kind = kindOfLine(back != NO_SIDE, flags & LINE_SECRET, sectorOfSide(lumps, front), sectorOfSide(lumps, back));
        addLine(geometry, lumpWordAt(lumps.linedefs, at), lumpWordAt(lumps.linedefs, at + 2), kind);
    }
    readBinaryPlayerStart(format, lumps.things, geometry);
    noteWhatIsMissing(geometry, lumps.linedefs.size() >= size);
    return geometry;
}

LevelGeometry geometryOfUdmfLevel(std::string_view textmap) {
    UdmfGatherer gatherer;
    scanUdmfBlocks(textmap, UdmfBlockReader{udmfKindOf, noteUdmfField, endUdmfBlock, &gatherer});
    LevelGeometry& geometry = gatherer.geometry;
    for (const UdmfLine& line : gatherer.lines) {
        if (line.neverDrawn) {
            ++geometry.linesNeverDrawn;
            continue;
        }
        MapLineKind kind = kindOfLine(line.back >= 0, line.secret, udmfSectorOfSide(gatherer, line.front),
                                      udmfSectorOfSide(gatherer, line.back));
        if (line.from < 0 || line.to < 0) {
            ++geometry.linesPastVertices;
            continue;
        }
        addLine(geometry, static_cast<uint64_t>(line.from), static_cast<uint64_t>(line.to), kind);
    }
    noteWhatIsMissing(geometry, !gatherer.lines.empty());
    return std::move(gatherer.geometry);
}

LevelGeometry readLevelGeometry(const std::string& hostPath, const LevelMap& level) {
    static const std::vector<std::string> NAMES{"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS", "TEXTMAP"};
    DosFile* file = openHostFile(hostPath, "rb");
    if (file == nullptr) {
        LevelGeometry unread;
        unread.missing = "the file cannot be read";
        return unread;
    }
    // The directory up to the level's last entry is all that is looked at.
    size_t levelEnd = static_cast<size_t>(level.markerIndex) + level.span;
    LumpReader reader = startLumpReader(file, levelEnd);
    std::vector<std::string> bytes(NAMES.size());
    size_t end = std::min(lumpCount(reader), levelEnd);
    for (size_t index = static_cast<size_t>(level.markerIndex) + 1; index < end; ++index) {
        const LumpInfo lump = lumpAt(reader, index);
        for (size_t name = 0; name < NAMES.size(); ++name)
            if (bytes[name].empty() && NAMES[name] == lump.name) bytes[name] = readLump(reader, lump, LUMP_READ_BUDGET);
    }
    closeFile(file);
    if (level.format == MapFormat::Udmf) return geometryOfUdmfLevel(lumpIn(bytes, NAMES, "TEXTMAP"));
    return geometryOfBinaryLevel(level.format, {lumpIn(bytes, NAMES, "THINGS"), lumpIn(bytes, NAMES, "LINEDEFS"),
                                                lumpIn(bytes, NAMES, "SIDEDEFS"), lumpIn(bytes, NAMES, "VERTEXES"),
                                                lumpIn(bytes, NAMES, "SECTORS")});
}
