// A WAD's whole lump directory and its lumps' bytes, for what is worked
// out only where it is shown: what the file needs and its level names.
#pragma once
#include "platform/dos/dos.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// At most this many entries are read: a crafted count cannot make the
// directory take more memory than this many entries do.
constexpr size_t MOST_DIRECTORY_ENTRIES = 1u << 20;
// The lumps read for one file take at most this many bytes in all.
constexpr uint32_t LUMP_READ_BUDGET = 64u * 1024 * 1024;
// A text lump (DEHACKED, UMAPINFO, ...) is read up to this size.
constexpr uint32_t TEXT_LUMP_LIMIT = 4u * 1024 * 1024;

struct LumpInfo {
    uint32_t position;
    uint32_t size;
    char name[9];
};

struct LumpReader {
    DosFile* file;
    std::vector<LumpInfo> entries;
    // Each entry's name as an 8-byte value (lumpNameValue), so that a name
    // is compared or looked up in one step.
    std::vector<uint64_t> names;
    uint32_t bytesLeft;
};

// Reads the directory of the open file; the entries stop where a read
// comes up short.
LumpReader startLumpReader(DosFile* file);
// The bytes of the lump, up to limit and within the budget; short where
// the file ends.
std::string readLump(LumpReader& reader, const LumpInfo& lump, uint32_t limit = TEXT_LUMP_LIMIT);
// The same into bytes, whose room is kept: a string used for lump after
// lump is not cleared for each.
void readLumpInto(LumpReader& reader, const LumpInfo& lump, uint32_t limit, std::string& bytes);
// The index of the last entry of that name, or -1.
long lastLumpNamed(const LumpReader& reader, const char* name);
