#include "wad_writer/playable_lumps.h"

#include <cstring>

namespace {

constexpr int16_t ROOM_SIZE = 512;
constexpr int16_t ROOM_HEIGHT = 128;
constexpr int16_t BLOCK_SIZE = 128;
constexpr int16_t BLOCKS_PER_SIDE = ROOM_SIZE / BLOCK_SIZE + 1;
constexpr uint16_t IMPASSABLE = 1;
constexpr uint16_t NO_SIDEDEF = 0xFFFF;
constexpr int16_t LIGHT_LEVEL = 192;
constexpr char WALL_TEXTURE[] = "STARTAN3";
constexpr char FLOOR_FLAT[] = "FLOOR4_8";
constexpr char CEILING_FLAT[] = "CEIL3_5";
constexpr char NO_TEXTURE[] = "-";
constexpr int THING_SPACING = 64;
constexpr int THINGS_PER_ROW = 7;
constexpr uint16_t FACING_EAST = 0;

void put16(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& bytes, uint32_t value) {
    put16(bytes, static_cast<int>(value & 0xFFFF));
    put16(bytes, static_cast<int>(value >> 16));
}

void putName(std::vector<uint8_t>& bytes, const char* name) {
    char padded[8] = {};
    std::memcpy(padded, name, std::min<size_t>(std::strlen(name), sizeof(padded)));
    bytes.insert(bytes.end(), padded, padded + sizeof(padded));
}

// Corners in clockwise order, so that the room lies on the right of each wall.
struct Corner {
    int16_t x;
    int16_t y;
};
constexpr Corner CORNERS[] = {{0, 0}, {0, ROOM_SIZE}, {ROOM_SIZE, ROOM_SIZE}, {ROOM_SIZE, 0}};
constexpr size_t WALLS = 4;
// The direction of each wall as a binary angle: north, east, south, west.
constexpr uint16_t WALL_ANGLES[WALLS] = {0x4000, 0x0000, 0xC000, 0x8000};

std::vector<uint8_t> things(const std::vector<Thing>& placed) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < placed.size(); ++i) {
        // Each thing on a spot of its own, so that no two starts overlap.
        int column = static_cast<int>(i % THINGS_PER_ROW);
        int row = static_cast<int>(i / THINGS_PER_ROW);
        put16(bytes, THING_SPACING + column * THING_SPACING);
        put16(bytes, THING_SPACING + row * THING_SPACING);
        put16(bytes, FACING_EAST);
        put16(bytes, placed[i].type);
        put16(bytes, placed[i].options);
    }
    return bytes;
}

std::vector<uint8_t> vertexes() {
    std::vector<uint8_t> bytes;
    for (const Corner& corner : CORNERS) {
        put16(bytes, corner.x);
        put16(bytes, corner.y);
    }
    return bytes;
}

std::vector<uint8_t> linedefs() {
    std::vector<uint8_t> bytes;
    for (size_t wall = 0; wall < WALLS; ++wall) {
        put16(bytes, static_cast<int>(wall));
        put16(bytes, static_cast<int>((wall + 1) % WALLS));
        put16(bytes, IMPASSABLE);
        put16(bytes, 0); // special
        put16(bytes, 0); // tag
        put16(bytes, static_cast<int>(wall));
        put16(bytes, NO_SIDEDEF);
    }
    return bytes;
}

std::vector<uint8_t> sidedefs() {
    std::vector<uint8_t> bytes;
    for (size_t wall = 0; wall < WALLS; ++wall) {
        put16(bytes, 0);
        put16(bytes, 0);
        putName(bytes, NO_TEXTURE);
        putName(bytes, NO_TEXTURE);
        putName(bytes, WALL_TEXTURE);
        put16(bytes, 0); // the one sector
    }
    return bytes;
}

std::vector<uint8_t> segs() {
    std::vector<uint8_t> bytes;
    for (size_t wall = 0; wall < WALLS; ++wall) {
        put16(bytes, static_cast<int>(wall));
        put16(bytes, static_cast<int>((wall + 1) % WALLS));
        put16(bytes, WALL_ANGLES[wall]);
        put16(bytes, static_cast<int>(wall)); // its linedef
        put16(bytes, 0);                      // the right side
        put16(bytes, 0);                      // from the linedef's start
    }
    return bytes;
}

std::vector<uint8_t> subsectors() {
    std::vector<uint8_t> bytes;
    put16(bytes, WALLS);
    put16(bytes, 0);
    return bytes;
}

std::vector<uint8_t> sectors() {
    std::vector<uint8_t> bytes;
    put16(bytes, 0);
    put16(bytes, ROOM_HEIGHT);
    putName(bytes, FLOOR_FLAT);
    putName(bytes, CEILING_FLAT);
    put16(bytes, LIGHT_LEVEL);
    put16(bytes, 0); // special
    put16(bytes, 0); // tag
    return bytes;
}

// One sector sees itself: a single zero bit, in a byte.
std::vector<uint8_t> reject() { return {0}; }

// Every block lists every wall: more than it needs, never less.
std::vector<uint8_t> blockmap() {
    std::vector<uint8_t> bytes;
    put16(bytes, 0);
    put16(bytes, 0);
    put16(bytes, BLOCKS_PER_SIDE);
    put16(bytes, BLOCKS_PER_SIDE);
    constexpr int HEADER_WORDS = 4;
    constexpr int BLOCKS = BLOCKS_PER_SIDE * BLOCKS_PER_SIDE;
    for (int block = 0; block < BLOCKS; ++block) put16(bytes, HEADER_WORDS + BLOCKS);
    put16(bytes, 0);
    for (size_t wall = 0; wall < WALLS; ++wall) put16(bytes, static_cast<int>(wall));
    put16(bytes, 0xFFFF);
    return bytes;
}

} // namespace

std::vector<WadLump> playableLevelLumps(const std::string& marker, const std::vector<Thing>& placed) {
    return {{marker, {}},           {"THINGS", things(placed)}, {"LINEDEFS", linedefs()}, {"SIDEDEFS", sidedefs()},
            {"VERTEXES", vertexes()}, {"SEGS", segs()},          {"SSECTORS", subsectors()}, {"NODES", {}},
            {"SECTORS", sectors()},  {"REJECT", reject()},      {"BLOCKMAP", blockmap()}};
}

std::vector<uint8_t> patchLumpData() {
    std::vector<uint8_t> bytes;
    put16(bytes, 1); // width
    put16(bytes, 1); // height
    put16(bytes, 0); // left offset
    put16(bytes, 0); // top offset
    put32(bytes, 12); // the column, after the header and this offset
    bytes.insert(bytes.end(), {0, 1, 0, 4, 0, 0xFF}); // one post of one pixel, then the column's end
    return bytes;
}

std::vector<uint8_t> soundLumpData() {
    constexpr int SAMPLE_RATE = 11025;
    constexpr uint32_t SAMPLES = 256;
    constexpr uint32_t PADDING = 16; // before and after the samples
    std::vector<uint8_t> bytes;
    put16(bytes, 3); // the DMX format
    put16(bytes, SAMPLE_RATE);
    put32(bytes, SAMPLES + 2 * PADDING);
    for (uint32_t i = 0; i < SAMPLES + 2 * PADDING; ++i)
        bytes.push_back(i >= PADDING && i < PADDING + SAMPLES && (i / 8) % 2 == 0 ? 0xC0 : 0x80);
    return bytes;
}

std::vector<uint8_t> musicLumpData() {
    // Note 60 on channel 0 at full volume, released a quarter second later, then the end.
    const std::vector<uint8_t> score{0x90, 0x80 | 60, 127, 35, 0x80, 60, 35, 0x60};
    std::vector<uint8_t> bytes{'M', 'U', 'S', 0x1A};
    put16(bytes, static_cast<int>(score.size()));
    put16(bytes, 16); // the score follows the header
    put16(bytes, 1);  // primary channels
    put16(bytes, 0);  // secondary channels
    put16(bytes, 0);  // instruments
    put16(bytes, 0);
    bytes.insert(bytes.end(), score.begin(), score.end());
    return bytes;
}

std::vector<uint8_t> demoLumpData(uint8_t episode, uint8_t map) {
    constexpr uint8_t VERSION_1_9 = 109;
    constexpr uint8_t MEDIUM_SKILL = 2;
    constexpr int TICS = 35;
    constexpr uint8_t END_OF_DEMO = 0x80;
    std::vector<uint8_t> bytes{VERSION_1_9, MEDIUM_SKILL, episode, map, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int tic = 0; tic < TICS; ++tic) bytes.insert(bytes.end(), {0, 0, 0, 0});
    bytes.push_back(END_OF_DEMO);
    return bytes;
}
