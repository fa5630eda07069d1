// The parts of the WAD format that the analysis reads.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t WAD_LUMP_COUNT_OFFSET = 4;
constexpr uint32_t WAD_DIRECTORY_OFFSET_OFFSET = 8;
constexpr uint32_t LUMP_ENTRY_SIZE = 16;
constexpr uint32_t LUMP_NAME_OFFSET = 8; // within a directory entry
constexpr size_t LUMP_NAME_LENGTH = 8;
constexpr size_t LUMP_NAME_BUFFER_SIZE = LUMP_NAME_LENGTH + 1;
constexpr int LEVEL_LUMP_SPAN = 11; // the marker and its ten map lumps
// A Hexen-format level has its BEHAVIOR among this many entries after the marker.
constexpr int HEXEN_LEVEL_LOOKAHEAD = 11;
constexpr uint32_t THING_RECORD_SIZE = 10;
constexpr uint32_t THING_TYPE_OFFSET = 6;
constexpr uint32_t THING_OPTIONS_OFFSET = 8;
constexpr uint32_t HEXEN_THING_RECORD_SIZE = 20;
constexpr uint32_t HEXEN_THING_TYPE_OFFSET = 10;
constexpr uint32_t HEXEN_THING_OPTIONS_OFFSET = 12;

// How a level's map is stored: binary lumps as DOOM has them, binary
// lumps with Hexen's larger records and its BEHAVIOR, or UDMF text.
enum class MapFormat : uint8_t { Doom, Hexen, Udmf };
constexpr size_t MAP_FORMAT_COUNT = 3;

// What the first four bytes make of a file: "IWAD", "PWAD", or neither.
enum class WadKind { NotWad, Iwad, Pwad };
