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

struct FilePage {
    FileEntry entries[PAGE_CAPACITY] = {};
    uint16_t entryCount = 0;
    // The listing directory holds no WAD file.
    bool noWadFound = false;
};

inline bool pageIsEmpty(const FilePage& page) { return page.noWadFound; }

// "NAME.WAD" for the base name of a page entry.
inline std::string wadFileNameOf(const char* baseName) { return std::string(baseName) + ".WAD"; }
