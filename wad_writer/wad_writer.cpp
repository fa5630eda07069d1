/*
 * Turns lists of named lumps into the bytes of a WAD: a 12-byte header, the lump data, then a
 * directory of 16-byte entries. Level helpers produce lump lists that the caller can join and hand
 * to buildWad, whose result writeBytes puts on disk. The sparse path works from raw entries
 * instead: its directory comes straight after the header, and positions and sizes are written as
 * given, unchecked. Numbers are stored low byte first on either path, whatever the host's byte
 * order.
 */
#include "wad_writer/wad_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr size_t HEADER_SIZE = 12;
constexpr size_t ENTRY_SIZE = 16;
constexpr size_t NAME_LENGTH = 8;
constexpr size_t THING_SIZE = 10;
// The order matters: Doom finds a level's lumps by their distance from the marker, not by name.
const char* const MAP_LUMPS_AFTER_THINGS[] = {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",    "SSECTORS",
                                              "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// Overwrites four bytes in place, so the vector must already reach at + 4. The value 300 (0x12C)
// becomes 2C 01 00 00.
void putLong(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void appendShort(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

std::vector<uint8_t> thingsLumpData(const std::vector<Thing>& things) {
    std::vector<uint8_t> data;
    data.reserve(things.size() * THING_SIZE);
    for (const Thing& thing : things) {
        // Each record is x, y, angle, type and options, so all things stand at the origin.
        appendShort(data, 0);
        appendShort(data, 0);
        appendShort(data, 90);
        appendShort(data, thing.type);
        appendShort(data, thing.options);
    }
    return data;
}

std::vector<WadLump> levelLumps(const std::string& marker, const std::vector<Thing>& things) {
    std::vector<WadLump> lumps{{marker, {}}, {"THINGS", thingsLumpData(things)}};
    // Four zero bytes make each lump non-empty, but they describe no geometry.
    for (const char* name : MAP_LUMPS_AFTER_THINGS) lumps.push_back({name, {0, 0, 0, 0}});
    return lumps;
}

std::vector<uint8_t> buildWad(const std::vector<WadLump>& lumps, const char* identification) {
    std::vector<uint8_t> bytes(HEADER_SIZE);
    // Copies exactly four characters, so identification must have at least that many; no
    // terminator is stored.
    std::memcpy(bytes.data(), identification, 4);
    std::vector<uint32_t> positions;
    for (const WadLump& lump : lumps) {
        // Taken before the data is appended, so an empty lump shares its position with the next
        // one. A marker followed by a 10-byte THINGS gives 12 and 12, and the directory starts at
        // 22.
        positions.push_back(static_cast<uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), lump.data.begin(), lump.data.end());
    }
    size_t directory = bytes.size();
    putLong(bytes, 4, static_cast<uint32_t>(lumps.size()));
    putLong(bytes, 8, static_cast<uint32_t>(directory));
    // The new bytes are zero, which pads names shorter than eight characters; longer names are cut
    // below.
    bytes.resize(directory + ENTRY_SIZE * lumps.size());
    for (size_t i = 0; i < lumps.size(); ++i) {
        size_t entry = directory + ENTRY_SIZE * i;
        putLong(bytes, entry, positions[i]);
        putLong(bytes, entry + 4, static_cast<uint32_t>(lumps[i].data.size()));
        std::memcpy(&bytes[entry + 8], lumps[i].name.data(), std::min(lumps[i].name.size(), NAME_LENGTH));
    }
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this check reports that too.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void appendLumps(std::vector<WadLump>& lumps, const std::vector<WadLump>& more) {
    // more must not be lumps itself: insert may not read from the vector it is growing.
    lumps.insert(lumps.end(), more.begin(), more.end());
}

void writeSparseWad(const std::string& path, const std::vector<RawEntry>& entries, uint64_t fileSize) {
    std::vector<uint8_t> bytes(HEADER_SIZE + ENTRY_SIZE * entries.size());
    std::memcpy(bytes.data(), "PWAD", 4);
    putLong(bytes, 4, static_cast<uint32_t>(entries.size()));
    putLong(bytes, 8, HEADER_SIZE);
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t entry = HEADER_SIZE + ENTRY_SIZE * i;
        putLong(bytes, entry, entries[i].position);
        putLong(bytes, entry + 4, entries[i].size);
        std::memcpy(&bytes[entry + 8], entries[i].name.data(), std::min(entries[i].name.size(), NAME_LENGTH));
    }
    writeBytes(path, bytes);
    // Only ever lengthens the file; a fileSize no larger than the header and directory leaves it
    // as written.
    if (fileSize > bytes.size() && truncate(path.c_str(), static_cast<off_t>(fileSize)) != 0)
        throw std::runtime_error("cannot extend " + path);
}

std::vector<RawEntry> markersSharingOneThingsLump(size_t count, uint32_t lumpPosition, uint32_t lumpSize) {
    std::vector<RawEntry> entries;
    // Each round adds 11 entries, so a count of 2 makes a directory of 352 bytes that ends at
    // offset 364 in a sparse WAD.
    for (size_t i = 0; i < count; ++i) {
        entries.push_back({"E1M1", 0, 0});
        entries.push_back({"THINGS", lumpPosition, lumpSize});
        for (const char* name : MAP_LUMPS_AFTER_THINGS) entries.push_back({name, 0, 0});
    }
    return entries;
}

// Eight bytes of a lump name, zero-padded.
std::vector<uint8_t> lumpName8(const std::string& name) {
    std::vector<uint8_t> bytes(8, 0);
    std::copy(name.begin(), name.begin() + static_cast<long>(std::min<size_t>(name.size(), 8)), bytes.begin());
    return bytes;
}

// A level whose one sidedef names the texture and whose one sector the flat.
std::vector<WadLump> levelNaming(const std::string& texture, const std::string& flat) {
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    // A sidedef takes 30 bytes: two zero offsets, the upper, lower and middle texture names, then
    // sector number 0.
    std::vector<uint8_t> side(4, 0);
    for (const std::string& name : {std::string("-"), std::string("-"), texture}) {
        std::vector<uint8_t> bytes = lumpName8(name);
        side.insert(side.end(), bytes.begin(), bytes.end());
    }
    side.insert(side.end(), {0, 0});
    // A sector takes 26 bytes: zero floor and ceiling heights, the floor and ceiling flats, then
    // zero light, special and tag.
    std::vector<uint8_t> sector(4, 0);
    for (const std::string& name : {flat, std::string("F_SKY1")}) {
        std::vector<uint8_t> bytes = lumpName8(name);
        sector.insert(sector.end(), bytes.begin(), bytes.end());
    }
    sector.insert(sector.end(), 6, 0);
    // Replaces data in place, so the lump order from levelLumps stands.
    for (WadLump& lump : lumps) {
        if (lump.name == "SIDEDEFS") lump.data = side;
        if (lump.name == "SECTORS") lump.data = sector;
    }
    return lumps;
}

// An IWAD that defines the textures (TEXTURE1) and the flats (F_START...F_END).
std::vector<uint8_t> iwadDefining(const std::vector<std::string>& textures, const std::vector<std::string>& flats) {
    std::vector<uint8_t> table{static_cast<uint8_t>(textures.size()), 0, 0, 0};
    // Offsets count from the start of the lump, past the count and the offset table. Two textures
    // give 12, so their entries start at 12 and 34.
    size_t first = 4 + 4 * textures.size();
    for (size_t i = 0; i < textures.size(); ++i)
        table.insert(table.end(), {static_cast<uint8_t>(first + 22 * i), 0, 0, 0});
    for (const std::string& texture : textures) {
        std::vector<uint8_t> entry = lumpName8(texture);
        // After the name come 14 zero bytes, so the texture has zero size and no patches.
        entry.resize(22, 0);
        table.insert(table.end(), entry.begin(), entry.end());
    }
    std::vector<WadLump> lumps{{"TEXTURE1", table}, {"F_START", {}}};
    // 4096 bytes is a flat of 64 by 64 pixels, one byte each.
    for (const std::string& flat : flats) lumps.push_back({flat, std::vector<uint8_t>(4096, 0)});
    lumps.push_back({"F_END", {}});
    return buildWad(lumps, "IWAD");
}
