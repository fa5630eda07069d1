// Builds WAD files in memory for fixtures, benchmarks and the demo directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct WadLump {
    std::string name; // at most 8 characters
    std::vector<uint8_t> data;
};

struct Thing {
    uint16_t type;
    uint16_t options = 7;
};

constexpr uint16_t THING_PLAYER1 = 1;
constexpr uint16_t THING_PLAYER2 = 2;
constexpr uint16_t THING_PLAYER3 = 3;
constexpr uint16_t THING_PLAYER4 = 4;
constexpr uint16_t THING_DEATHMATCH = 11;
constexpr uint16_t THING_SHOTGUN = 2001;

std::vector<uint8_t> thingsLumpData(const std::vector<Thing>& things);
// A level as a map editor writes it: marker, THINGS and the nine other map lumps.
std::vector<WadLump> levelLumps(const std::string& marker, const std::vector<Thing>& things);
std::vector<uint8_t> buildWad(const std::vector<WadLump>& lumps, const char* identification = "PWAD");
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void appendLumps(std::vector<WadLump>& lumps, const std::vector<WadLump>& more);

// A directory entry as it stands in the file: it may point anywhere.
struct RawEntry {
    std::string name;
    uint32_t position;
    uint32_t size;
};
// A WAD of the header and the directory right after it, the file then
// extended to fileSize with a hole: a large file of zeros that takes no disk.
void writeSparseWad(const std::string& path, const std::vector<RawEntry>& entries, uint64_t fileSize);
// A crafted file: count E1M1 markers whose THINGS entries all point at one
// lump of lumpSize zero bytes at the end of the file.
std::vector<RawEntry> markersSharingOneThingsLump(size_t count, uint32_t lumpPosition, uint32_t lumpSize);

// Eight bytes of a lump name, zero-padded.
std::vector<uint8_t> lumpName8(const std::string& name);
// MAP01, whose one sidedef names the texture and whose one sector the flat.
std::vector<WadLump> levelNaming(const std::string& texture, const std::string& flat);
// An IWAD that defines the textures (TEXTURE1) and the flats (F_START...F_END).
std::vector<uint8_t> iwadDefining(const std::vector<std::string>& textures, const std::vector<std::string>& flats);
