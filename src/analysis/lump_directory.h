// A WAD's whole lump directory and its lumps' bytes, for what is worked
// out only where it is shown: what the file needs and its level names.
#pragma once
#include "analysis/wad_format.h"
#include "platform/dos/dos.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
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
// A lump of records is wanted whole; the reader's budget still holds.
constexpr uint32_t WHOLE_LUMP = UINT32_MAX;

struct LumpInfo {
    uint32_t position;
    uint32_t size;
    char name[9];
};

// A few names spread over 64 slots, with no two in one slot, by a
// multiplier found when the slots are made: a name is looked up with one
// multiplication and one compare.
constexpr size_t NAME_SLOT_COUNT = 64;
constexpr int NAME_SLOT_SHIFT = 64 - 6; // the top six bits of the product pick the slot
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

// Slots for up to 24 names, as 8-byte values (lumpNameValue); a name given
// twice is found by its first number.
NameSlots nameSlotsOf(const std::vector<uint64_t>& names);

// The names the details of a file look for: the directory notes each
// entry of them as it is read, so that no later search goes through every
// name. The first are asked for by their last entry.
constexpr const char* INDEXED_LUMP_NAMES[] = {
    "UMAPINFO", "ZMAPINFO", "MAPINFO", "DEHACKED", "COMPLVL", "PLAYPAL",
    // the lumps that tell what a port needs
    "DECORATE", "ZSCRIPT", "LOADACS", "A_START", "EMAPINFO", "EDFROOT", "TEXTURES", "TX_START", "OPTIONS", "SWITCHES",
    "ANIMATED", "TRANMAP", "C_START",
    // the lumps that follow a level's marker
    "THINGS", "LINEDEFS", "TEXTMAP"};
constexpr size_t ASKED_LUMP_COUNT = 6;
constexpr size_t INDEXED_NAME_COUNT = std::size(INDEXED_LUMP_NAMES);
// The number of the names that begin with DEMO, the demos' own.
constexpr uint8_t DEMO_NAMES = INDEXED_NAME_COUNT;

// The number of the name in INDEXED_LUMP_NAMES; INDEXED_NAME_COUNT for another.
constexpr uint8_t indexedNameNumber(std::string_view name) {
    uint8_t number = 0;
    while (number < INDEXED_NAME_COUNT && INDEXED_LUMP_NAMES[number] != name) ++number;
    return number;
}

// A set of the names' numbers, DEMO_NAMES among them, as bits.
using IndexedNameSet = uint32_t;
static_assert(INDEXED_NAME_COUNT + 1 <= 32, "every number has its bit");

constexpr IndexedNameSet indexedNameSet(std::initializer_list<std::string_view> names) {
    IndexedNameSet set = 0;
    for (std::string_view name : names) set |= IndexedNameSet{1} << indexedNameNumber(name);
    return set;
}

struct IndexedEntry {
    uint32_t index; // its place in the directory
    uint8_t name;   // the number of its name, or DEMO_NAMES
    bool in(IndexedNameSet set) const { return (set >> name & 1u) != 0; }
};

struct LumpReader {
    DosFile* file;
    // The directory as the file holds it, LUMP_ENTRY_SIZE bytes an entry:
    // an entry's place, size and name are taken from it when asked for.
    std::unique_ptr<uint8_t[]> directory;
    // Each entry's name as an 8-byte value (lumpNameValue), so that a name
    // is compared or looked up in one step; one for each entry read.
    std::unique_ptr<uint64_t[]> names;
    size_t count = 0;
    uint32_t bytesLeft;
    // The last entry of each of the names asked for by their last entry, or -1.
    long lastAsked[ASKED_LUMP_COUNT];
    // Every entry of an indexed name, in directory order.
    std::vector<IndexedEntry> indexed;
};

// Reads the directory of the open file, at most `most` entries; the
// entries stop where a read comes up short.
LumpReader startLumpReader(DosFile* file, size_t most = MOST_DIRECTORY_ENTRIES);
// How many entries were read.
inline size_t lumpCount(const LumpReader& reader) { return reader.count; }
// The entry at that place, below lumpCount.
inline LumpInfo lumpAt(const LumpReader& reader, size_t index) {
    const uint8_t* entry = reader.directory.get() + index * LUMP_ENTRY_SIZE;
    auto longAt = [entry](size_t offset) {
        return uint32_t{entry[offset]} | uint32_t{entry[offset + 1]} << 8 | uint32_t{entry[offset + 2]} << 16 |
               uint32_t{entry[offset + 3]} << 24;
    };
    LumpInfo lump{};
    lump.position = longAt(0);
    lump.size = longAt(4);
    std::memcpy(lump.name, entry + LUMP_NAME_OFFSET, LUMP_NAME_LENGTH);
    return lump;
}
// The bytes of the lump, up to limit and within the budget; short where
// the file ends.
std::string readLump(LumpReader& reader, const LumpInfo& lump, uint32_t limit = TEXT_LUMP_LIMIT);
// The same into bytes, whose room is kept: a string used for lump after
// lump is not cleared for each.
void readLumpInto(LumpReader& reader, const LumpInfo& lump, uint32_t limit, std::string& bytes);
// Hands the lump's records to handle a piece at a time, each of whole
// records and small enough to stay in the processor's cache between its
// read and its handling: a large level's records are read from memory
// once, and no room of the lump's whole size is taken. The pieces are
// read into bytes, whose room is kept; they stop where the file ends.
constexpr uint32_t LUMP_PIECE_BYTES = 64 * 1024;
template <typename Handle>
void readLumpInPieces(LumpReader& reader, const LumpInfo& lump, uint32_t recordSize, std::string& bytes, Handle handle) {
    const uint32_t pieceBytes = LUMP_PIECE_BYTES / recordSize * recordSize;
    // In 64 bits: a lump that runs past the 4 GB a WAD can point to ends
    // there, never wrapping to the file's start.
    for (uint64_t offset = 0; offset < lump.size && lump.position + offset <= UINT32_MAX; offset += pieceBytes) {
        LumpInfo piece = lump;
        piece.position = static_cast<uint32_t>(lump.position + offset);
        piece.size = static_cast<uint32_t>(std::min<uint64_t>(pieceBytes, lump.size - offset));
        readLumpInto(reader, piece, WHOLE_LUMP, bytes);
        handle(static_cast<const std::string&>(bytes));
        if (bytes.size() < piece.size) break;
    }
}
// The index of the last entry of that name, or -1.
long lastLumpNamed(const LumpReader& reader, const char* name);
