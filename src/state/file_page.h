// One page of the listing directory's WAD files.
#pragma once
#include "platform/dos/dos.h"

#include <cstdint>
#include <string>

constexpr uint16_t PAGE_CAPACITY = 161;
constexpr size_t SHORT_FILE_BASE_LENGTH = 8;

// A copy of the search record, its name cut at the first "." so that only
// the base name remains.
using FileEntry = FindRecord;

extern FileEntry filePage[PAGE_CAPACITY];
extern uint16_t entryCount;
// Set when the listing directory holds no WAD file.
extern uint8_t noWadFound;

inline bool pageIsEmpty() { return noWadFound != 0; }

// "NAME.WAD" for the base name of a page entry.
inline std::string wadFileNameOf(const char* baseName) { return std::string(baseName) + ".WAD"; }
