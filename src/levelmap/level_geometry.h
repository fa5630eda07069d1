// The lines, vertices and player 1 start of a level, as its automap draws
// them, read from any of the three map formats.
#pragma once
#include "analysis/level_detection.h"
#include "analysis/wad_format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// As the automap colours lines, in the order a cell of several shows them:
// walls first.
enum class MapLineKind : uint8_t { Wall, FloorStep, CeilingStep, Passage };
constexpr int MAP_LINE_KINDS = 4;

struct MapPoint {
    double x = 0;
    double y = 0;
};

struct MapLine {
    uint32_t from; // indexes into the vertices, both within them
    uint32_t to;
    MapLineKind kind;
};

struct LevelGeometry {
    std::vector<MapPoint> vertices;
    std::vector<MapLine> lines;
    bool hasPlayerStart = false;
    MapPoint playerStart;
    size_t linesPastVertices = 0; // left out: an end beyond the vertices
    size_t linesNeverDrawn = 0;   // left out: flagged so
    size_t coordinatesClamped = 0; // not finite, or past what a port's 16.16 fixed point holds
    std::string missing;          // what the level lacks to be drawn whole, or empty
};

// The map lumps of one binary level, as read; a lump the level lacks is empty.
struct BinaryLevelLumps {
    std::string_view things;
    std::string_view linedefs;
    std::string_view sidedefs;
    std::string_view vertexes;
    std::string_view sectors;
};

LevelGeometry geometryOfBinaryLevel(MapFormat format, const BinaryLevelLumps& lumps);
LevelGeometry geometryOfUdmfLevel(std::string_view textmap);
// Reads the level at its marker in the WAD of that host path.
LevelGeometry readLevelGeometry(const std::string& hostPath, const LevelMap& level);
