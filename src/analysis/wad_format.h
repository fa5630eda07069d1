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
constexpr uint32_t THING_RECORD_SIZE = 10;
constexpr uint32_t THING_TYPE_OFFSET = 6;
constexpr uint32_t THING_OPTIONS_OFFSET = 8;
