// One page of the directory's WAD files.
#pragma once
#include "platform/dos.h"

#include <cstdint>

constexpr uint16_t PAGE_CAPACITY = 161;
constexpr size_t SHORT_FILE_BASE_LENGTH = 8;

// A copy of the search record, its name cut at the first "." so that only
// the base name remains.
using FileEntry = FindRecord;

extern FileEntry filePage[PAGE_CAPACITY];
extern uint16_t entryCount;
extern uint8_t noWadFound;

// Fills the page from a fresh search of "*.WAD", skipping pageSkip files.
void scanPage(int32_t pageSkip);
