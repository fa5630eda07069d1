// A WAD's whole lump directory and its lumps' bytes, for what is worked
// out only where it is shown: what the file needs and its level names.
#pragma once
#include "platform/dos/dos.h"

#include <cstdint>
#include <iterator>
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

// A few names spread over 32 slots, with no two in one slot, by a
// multiplier found when the slots are made: a name is looked up with one
// multiplication and one compare.
constexpr size_t NAME_SLOT_COUNT = 32;
constexpr int NAME_SLOT_SHIFT = 64 - 5; // the top five bits of the product pick the slot
constexpr uint8_t NOT_IN_SLOTS = 0xFF;

struct NameSlots {
    uint64_t multiplier = 0;
    uint64_t values[NAME_SLOT_COUNT] = {};
    uint8_t numbers[NAME_SLOT_COUNT] = {};
    // The number of the name (its place in the list the slots were made
    // from), or NOT_IN_SLOTS.
    uint8_t find(uint64_t name) const {
        size_t slot = static_cast<size_t>((name * multiplier) >> NAME_SLOT_SHIFT);
        return values[slot] == name ? numbers[slot] : NOT_IN_SLOTS;
    }
};

// Slots for up to 16 names, as 8-byte values (lumpNameValue); a name given
// twice is found by its first number.
NameSlots nameSlotsOf(const std::vector<uint64_t>& names);

// The names whose last entry the directory notes as it is read: those the
// details of a file ask for by name.
constexpr const char* ASKED_LUMP_NAMES[] = {"UMAPINFO", "ZMAPINFO", "MAPINFO", "DEHACKED", "COMPLVL", "PLAYPAL"};
constexpr size_t ASKED_LUMP_COUNT = std::size(ASKED_LUMP_NAMES);

struct LumpReader {
    DosFile* file;
    std::vector<LumpInfo> entries;
    // Each entry's name as an 8-byte value (lumpNameValue), so that a name
    // is compared or looked up in one step.
    std::vector<uint64_t> names;
    uint32_t bytesLeft;
    // The last entry of each of ASKED_LUMP_NAMES, or -1.
    long lastAsked[ASKED_LUMP_COUNT];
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

// The first entry from `from` on whose name, its bytes outside the mask
// cleared, is one of the wanted values; the count of names when there is
// none. Entries are tested in blocks without a branch each, so that a
// search through thousands of other names runs at a few instructions each.
template <size_t COUNT>
size_t nextNameAmong(const std::vector<uint64_t>& names, size_t from, const uint64_t (&wanted)[COUNT],
                     uint64_t mask = ~uint64_t{0}) {
    constexpr size_t BLOCK = 8;
    auto isWanted = [&](uint64_t name) {
        bool found = false;
        for (uint64_t value : wanted) found |= (name & mask) == value;
        return found;
    };
    size_t index = from;
    for (; index + BLOCK <= names.size(); index += BLOCK) {
        bool any = false;
        for (size_t i = 0; i < BLOCK; ++i) any |= isWanted(names[index + i]);
        if (any) break;
    }
    for (; index < names.size(); ++index)
        if (isWanted(names[index])) return index;
    return names.size();
}
