// Line colours follow the game's automap: a line with one side, or flagged
// secret, is a wall; a two-sided line is a floor step where the floors of
// its sectors differ, else a ceiling step where the ceilings do, else a
// passage; a line flagged never to be drawn is left out.
#include "levelmap/level_geometry.h"

#include "analysis/lump_bytes.h"
#include "analysis/lump_directory.h"
#include "analysis/text_lines.h"
#include "analysis/udmf_blocks.h"
#include "platform/dos/dos.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr uint32_t DOOM_LINEDEF_SIZE = 14;
constexpr uint32_t HEXEN_LINEDEF_SIZE = 16;
constexpr uint32_t DOOM_FRONT_SIDE_OFFSET = 10;
// Hexen's record has a special byte and five argument bytes where DOOM's has two words, so its
// sides sit two bytes further on. The two ends and the flags are at the same offsets in both.
constexpr uint32_t HEXEN_FRONT_SIDE_OFFSET = 12;
constexpr uint32_t LINEDEF_FLAGS_OFFSET = 4;
constexpr uint32_t VERTEX_SIZE = 4;
constexpr uint32_t SIDEDEF_SIZE = 30;
constexpr uint32_t SIDEDEF_SECTOR_OFFSET = 28;
constexpr uint32_t SECTOR_SIZE = 26;
constexpr uint32_t SECTOR_CEILING_OFFSET = 2;
constexpr uint32_t DOOM_THING_X_OFFSET = 0;
constexpr uint32_t HEXEN_THING_X_OFFSET = 2;
// As a side number this word means that the line has no sidedef there.
constexpr uint16_t NO_SIDE = 0xFFFF;
constexpr uint16_t LINE_SECRET = 0x20;
constexpr uint16_t LINE_NEVER_DRAWN = 0x80;
constexpr int64_t PLAYER1_START = 1;


struct SectorHeights {
    double floor = 0;
    double ceiling = 0;
};

// The order of the tests decides: floors of 0 and 24 make a floor step even when the ceilings
// differ too. A two-sided line with a side that leads to no sector has nothing to compare and
// stays a passage.
MapLineKind kindOfLine(bool twoSided, bool secret, std::optional<SectorHeights> front, std::optional<SectorHeights> back) {
    if (!twoSided || secret) return MapLineKind::Wall;
    if (!front || !back) return MapLineKind::Passage;
    if (front->floor != back->floor) return MapLineKind::FloorStep;
    if (front->ceiling != back->ceiling) return MapLineKind::CeilingStep;
    return MapLineKind::Passage;
}

// Keeps a line whose ends are both among the vertices; counts the others.
void addLine(LevelGeometry& geometry, uint64_t from, uint64_t to, MapLineKind kind) {
    // Tested at full width, before the casts below: a UDMF index of 4294967296 would otherwise
    // shrink to 0 and join the line to the wrong vertex.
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

// The sector of each sidedef, in order: all of a sidedef that a map needs.
void addSideSectors(std::string_view sidedefs, std::vector<uint16_t>& sideSectors) {
    for (size_t at = 0; at + SIDEDEF_SIZE <= sidedefs.size(); at += SIDEDEF_SIZE)
        sideSectors.push_back(lumpWordAt(sidedefs, at + SIDEDEF_SECTOR_OFFSET));
}

// The heights of the sector on the side of that sidedef, when both exist.
std::optional<SectorHeights> sectorOfSide(const std::vector<uint16_t>& sideSectors, std::string_view sectors, uint16_t side) {
    if (side == NO_SIDE || side >= sideSectors.size()) return std::nullopt;
    size_t sector = static_cast<size_t>(sideSectors[side]) * SECTOR_SIZE;
    if (sector + SECTOR_SIZE > sectors.size()) return std::nullopt;
    return SectorHeights{static_cast<double>(lumpSignedWordAt(sectors, sector)),
                         static_cast<double>(lumpSignedWordAt(sectors, sector + SECTOR_CEILING_OFFSET))};
}

void addBinaryVertices(std::string_view vertexes, LevelGeometry& geometry) {
    geometry.vertices.reserve(vertexes.size() / VERTEX_SIZE);
    for (size_t at = 0; at + VERTEX_SIZE <= vertexes.size(); at += VERTEX_SIZE)
        geometry.vertices.push_back({static_cast<double>(lumpSignedWordAt(vertexes, at)),
                                     static_cast<double>(lumpSignedWordAt(vertexes, at + 2))});
}

uint32_t linedefSizeOf(MapFormat format) { return format == MapFormat::Hexen ? HEXEN_LINEDEF_SIZE : DOOM_LINEDEF_SIZE; }

// The lines of those linedefs, a part of the lump or all of it, classed by
// the sectors on their sides.
void addBinaryLines(MapFormat format, std::string_view linedefs, const std::vector<uint16_t>& sideSectors,
                    std::string_view sectors, LevelGeometry& geometry) {
    uint32_t size = linedefSizeOf(format);
    uint32_t sidesAt = format == MapFormat::Hexen ? HEXEN_FRONT_SIDE_OFFSET : DOOM_FRONT_SIDE_OFFSET;
    for (size_t at = 0; at + size <= linedefs.size(); at += size) {
        uint16_t flags = lumpWordAt(linedefs, at + LINEDEF_FLAGS_OFFSET);
        if (flags & LINE_NEVER_DRAWN) {
            ++geometry.linesNeverDrawn;
            continue;
        }
        uint16_t front = lumpWordAt(linedefs, at + sidesAt);
        uint16_t back = lumpWordAt(linedefs, at + sidesAt + 2);
        MapLineKind kind = kindOfLine(back != NO_SIDE, flags & LINE_SECRET, sectorOfSide(sideSectors, sectors, front),
                                      sectorOfSide(sideSectors, sectors, back));
        addLine(geometry, lumpWordAt(linedefs, at), lumpWordAt(linedefs, at + 2), kind);
    }
}

// Both formats are walked by the same loop with their own record size and offsets. Hexen's record
// begins with a thing id, which moves x from 0 to 2; y follows x in both. A cut-off record at the
// end is left out.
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
constexpr std::string_view UDMF_KIND_NAMES[] = {"vertex", "linedef", "sidedef", "sector", "thing"};

// -1 stands for a key the block did not give. Without sideback the line is one-sided; without v1
// or v2 it has no place and is counted as past the vertices.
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

// What the scan's callbacks share. The single values collect the fields of the block being read;
// when it ends they move to the vectors. UDMF refers to vertices, sides and sectors by their order
// in the text, so a position in a vector is the number a line or side uses.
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

// std::from_chars takes no leading plus sign, so it is removed first. The result is true only when
// the number fills the whole text.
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

// Whether the key or block name is that name (given in lower case), in any
// case. Most keys of a map matter nowhere here: their length alone tells
// them apart, before any letter.
bool isNamed(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if ((key[i] >= 'A' && key[i] <= 'Z' ? key[i] + 32 : key[i]) != name[i]) return false;
    return true;
}

// A value that is no integer leaves the target as it was, so a broken sideback keeps -1 and the
// line stays one-sided.
void noteInteger(std::string_view value, int64_t& target) {
    int64_t number = 0;
    if (parseUdmfInteger(value, number)) target = number;
}

// Each block's keys that the map is drawn from, gathered as they come.
struct UdmfGeometryReader {
    UdmfGatherer& gatherer;

    int kindOf(std::string_view name) const {
        for (int kind = UDMF_VERTEX; kind <= UDMF_THING; ++kind)
            if (isNamed(name, UDMF_KIND_NAMES[kind])) return kind;
        return UDMF_SKIP_BLOCK;
    }

    void field(int kind, std::string_view key, std::string_view value, bool quoted) {
        if (quoted) return;
        switch (kind) {
        case UDMF_VERTEX: notePoint(key, value, gatherer.vertex); return;
        case UDMF_LINEDEF: noteLine(key, value, gatherer.line); return;
        case UDMF_SIDEDEF:
            if (isNamed(key, "sector")) noteInteger(value, gatherer.sideSector);
            return;
        case UDMF_SECTOR:
            if (isNamed(key, "heightfloor")) parseNumber(value, gatherer.sector.floor);
            else if (isNamed(key, "heightceiling")) parseNumber(value, gatherer.sector.ceiling);
            return;
        case UDMF_THING:
            if (isNamed(key, "type")) noteInteger(value, gatherer.thing.type);
            else notePoint(key, value, gatherer.thing.place);
            return;
        }
    }

    void notePoint(std::string_view key, std::string_view value, MapPoint& point) {
        if (isNamed(key, "x")) parseCoordinate(value, point.x, gatherer.geometry);
        else if (isNamed(key, "y")) parseCoordinate(value, point.y, gatherer.geometry);
    }

    static void noteLine(std::string_view key, std::string_view value, UdmfLine& line) {
        if (isNamed(key, "v1")) noteInteger(value, line.from);
        else if (isNamed(key, "v2")) noteInteger(value, line.to);
        else if (isNamed(key, "sidefront")) noteInteger(value, line.front);
        else if (isNamed(key, "sideback")) noteInteger(value, line.back);
        else if (isNamed(key, "secret")) line.secret = sameLetters(value, "true");
        else if (isNamed(key, "dontdraw")) line.neverDrawn = sameLetters(value, "true");
    }

    bool blockEnd(int kind) {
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
};

// Goes from the side to its sector number and from there to the heights. The negative tests catch
// the -1 of a missing side or sector before the casts would make it a huge index.
std::optional<SectorHeights> udmfSectorOfSide(const UdmfGatherer& gatherer, int64_t side) {
    if (side < 0 || static_cast<uint64_t>(side) >= gatherer.sideSectors.size()) return std::nullopt;
    int64_t sector = gatherer.sideSectors[static_cast<size_t>(side)];
    if (sector < 0 || static_cast<uint64_t>(sector) >= gatherer.sectors.size()) return std::nullopt;
    return gatherer.sectors[static_cast<size_t>(sector)];
}

} // namespace

LevelGeometry geometryOfBinaryLevel(MapFormat format, const BinaryLevelLumps& lumps) {
    LevelGeometry geometry;
    addBinaryVertices(lumps.vertexes, geometry);
    std::vector<uint16_t> sideSectors;
    addSideSectors(lumps.sidedefs, sideSectors);
    uint32_t size = linedefSizeOf(format);
    geometry.lines.reserve(lumps.linedefs.size() / size);
    addBinaryLines(format, lumps.linedefs, sideSectors, lumps.sectors, geometry);
    readBinaryPlayerStart(format, lumps.things, geometry);
    noteWhatIsMissing(geometry, lumps.linedefs.size() >= size);
    return geometry;
}

LevelGeometry geometryOfUdmfLevel(std::string_view textmap) {
    UdmfGatherer gatherer;
    UdmfGeometryReader reader{gatherer};
    scanUdmfBlocks(textmap, reader);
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

namespace {

enum LevelLumpName { THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SECTORS, TEXTMAP, LEVEL_LUMP_NAMES };
constexpr const char* LEVEL_LUMP_NAME[LEVEL_LUMP_NAMES] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS", "TEXTMAP"};

// The first entry of each name among the level's own, with bytes; an
// empty entry where the level has none.
std::array<LumpInfo, LEVEL_LUMP_NAMES> levelLumpsOf(const LumpReader& reader, const LevelMap& level) {
    std::array<LumpInfo, LEVEL_LUMP_NAMES> lumps{};
    size_t end = std::min(lumpCount(reader), static_cast<size_t>(level.markerIndex) + level.span);
    for (size_t index = static_cast<size_t>(level.markerIndex) + 1; index < end; ++index) {
        const LumpInfo lump = lumpAt(reader, index);
        for (size_t name = 0; name < LEVEL_LUMP_NAMES; ++name)
            if (lumps[name].size == 0 && std::strcmp(LEVEL_LUMP_NAME[name], lump.name) == 0) lumps[name] = lump;
    }
    return lumps;
}

// A binary level as it is read: the vertices and sectors whole, as lines
// point into them anywhere, and the sidedefs, lines and things a piece at
// a time, keeping only the sector of each sidedef. A large level's lumps
// never take their whole size in memory at once.
LevelGeometry readBinaryLevel(LumpReader& reader, MapFormat format, const std::array<LumpInfo, LEVEL_LUMP_NAMES>& lumps) {
    LevelGeometry geometry;
    addBinaryVertices(readLump(reader, lumps[VERTEXES], WHOLE_LUMP), geometry);
    std::string sectors = readLump(reader, lumps[SECTORS], WHOLE_LUMP);
    std::string piece;
    std::vector<uint16_t> sideSectors;
    sideSectors.reserve(lumps[SIDEDEFS].size / SIDEDEF_SIZE);
    readLumpInPieces(reader, lumps[SIDEDEFS], SIDEDEF_SIZE, piece, [&](const std::string& sides) { addSideSectors(sides, sideSectors); });
    uint32_t size = linedefSizeOf(format);
    geometry.lines.reserve(lumps[LINEDEFS].size / size);
    size_t linesRead = 0;
    readLumpInPieces(reader, lumps[LINEDEFS], size, piece, [&](const std::string& lines) {
        addBinaryLines(format, lines, sideSectors, sectors, geometry);
        linesRead += lines.size() / size;
    });
    uint32_t thingSize = format == MapFormat::Hexen ? HEXEN_THING_RECORD_SIZE : THING_RECORD_SIZE;
    readLumpInPieces(reader, lumps[THINGS], thingSize, piece, [&](const std::string& things) { readBinaryPlayerStart(format, things, geometry); });
    noteWhatIsMissing(geometry, linesRead > 0);
    return geometry;
}

} // namespace

LevelGeometry readLevelGeometry(const std::string& hostPath, const LevelMap& level) {
    DosFile* file = openHostFile(hostPath, "rb");
    if (file == nullptr) {
        LevelGeometry unread;
        unread.missing = "the file cannot be read";
        return unread;
    }
    // The directory up to the level's last entry is all that is looked at.
    LumpReader reader = startLumpReader(file, static_cast<size_t>(level.markerIndex) + level.span);
    std::array<LumpInfo, LEVEL_LUMP_NAMES> lumps = levelLumpsOf(reader, level);
    LevelGeometry geometry = level.format == MapFormat::Udmf ? geometryOfUdmfLevel(readLump(reader, lumps[TEXTMAP], LUMP_READ_BUDGET))
                                                             : readBinaryLevel(reader, level.format, lumps);
    closeFile(file);
    return geometry;
}
