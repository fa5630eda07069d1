#include "analysis/lump_directory.h"

#include "analysis/lump_classification.h"
#include "analysis/wad_format.h"

#include "analysis/wad_format.h"
#include "analysis/wad_reading.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr size_t ENTRIES_PER_READ = 4096;

// Built on first use and kept. The number found for a name is its position in INDEXED_LUMP_NAMES,
// which also indexes lastAsked.
const NameSlots& indexedSlots() {
    static const NameSlots slots = [] {
        std::vector<uint64_t> names;
        for (const char* name : INDEXED_LUMP_NAMES) names.push_back(lumpNameValue(name));
        return nameSlotsOf(names);
    }();
    return slots;
}

// The first character is the lowest byte of a name's value, so the low 32 bits hold its first
// four.
constexpr uint64_t FIRST_FOUR_BYTES = 0xFFFFFFFFu;

// The names' values of the entries read into the directory from `first`
// on, each entry of an indexed name noted.
void noteNames(LumpReader& reader, size_t first, size_t count) {
    // Kept in locals: stores through the names would otherwise make every
    // lookup load the slots' multiplier again.
    const NameSlots slots = indexedSlots();
    const uint64_t demoPrefix = lumpNameValue("DEMO");
    const uint8_t* entries = reader.directory.get();
    uint64_t* names = reader.names.get();
    // The values first, in a loop without a branch; then the lookups.
    for (size_t index = first; index < first + count; ++index)
        names[index] = fieldNameValue(reinterpret_cast<const char*>(entries + index * LUMP_ENTRY_SIZE + LUMP_NAME_OFFSET));
    for (size_t index = first; index < first + count; ++index) {
        uint64_t name = names[index];
        uint8_t number = slots.find(name);
        // The prefix is tried only when no exact name matched, so "DEMO1" and "DEMO2" share one
        // number.
        if (number == NOT_IN_SLOTS && (name & FIRST_FOUR_BYTES) == demoPrefix) number = DEMO_NAMES;
        if (number == NOT_IN_SLOTS) continue;
        reader.indexed.push_back({static_cast<uint32_t>(index), number});
        // Entries arrive in rising order, so the value left here is that of the last lump with the
        // name.
        if (number < ASKED_LUMP_COUNT) reader.lastAsked[number] = static_cast<long>(index);
    }
}

void readEntries(DosFile* file, uint32_t directoryOffset, uint32_t lumpCount, size_t most, LumpReader& reader) {
    size_t wanted = std::min<size_t>({lumpCount, most, MOST_DIRECTORY_ENTRIES});
    // Room for the entries the file can hold, not for a count it only
    // claims; never cleared first, as every entry counted is read into it.
    uint64_t length = fileLength(file);
    // The comparison keeps the unsigned subtraction from wrapping when the directory is said to
    // start past the end. A partial entry at the end is not counted: 200 bytes left hold 12
    // entries of 16 bytes.
    size_t held = length > directoryOffset ? static_cast<size_t>((length - directoryOffset) / LUMP_ENTRY_SIZE) : 0;
    wanted = std::min(wanted, held);
    reader.directory = std::make_unique_for_overwrite<uint8_t[]>(wanted * LUMP_ENTRY_SIZE);
    reader.names = std::make_unique_for_overwrite<uint64_t[]>(wanted);
    // Kept in 64 bits so that the sum cannot wrap to a low offset; the loop stops once it exceeds
    // what a seek can take.
    uint64_t position = directoryOffset;
    while (reader.count < wanted && position <= UINT32_MAX) {
        size_t count = std::min(ENTRIES_PER_READ, wanted - reader.count);
        if (seekFile(file, static_cast<uint32_t>(position)) != 0) return;
        size_t got = readRecords(reader.directory.get() + reader.count * LUMP_ENTRY_SIZE, LUMP_ENTRY_SIZE, count, file);
        // The names are noted before the count grows, as the old count is the index of the first
        // new entry.
        noteNames(reader, reader.count, got);
        reader.count += got;
        // A short block ends the reading, and the count covers just the entries that arrived.
        if (got < count) return;
        position += uint64_t{count} * LUMP_ENTRY_SIZE;
    }
}

} // namespace

LumpReader startLumpReader(DosFile* file, size_t most) {
    LumpReader reader{file, nullptr, nullptr, 0, LUMP_READ_BUDGET, {}, {}};
    // -1 stands for a name not found, as in lastLumpNamed.
    std::fill(std::begin(reader.lastAsked), std::end(reader.lastAsked), -1);
    uint32_t lumpCount = 0;
    uint32_t directoryOffset = 0;
    // With no file or an unreadable header the reader is returned empty, with a count of 0.
    if (file != nullptr && readWadLong(file, WAD_LUMP_COUNT_OFFSET, lumpCount) &&
        readWadLong(file, WAD_DIRECTORY_OFFSET_OFFSET, directoryOffset))
        readEntries(file, directoryOffset, lumpCount, most, reader);
    return reader;
}

constexpr uint32_t SMALL_LUMP_READ = 64;

void readLumpInto(LumpReader& reader, const LumpInfo& lump, uint32_t limit, std::string& bytes) {
    uint32_t wanted = std::min({lump.size, limit, reader.bytesLeft});
    bytes.resize(wanted);
    size_t got = 0;
    // A few bytes (a signature, a header) come through the file's windows,
    // which then hold what follows them too: a level's NODES follow its
    // SSECTORS, read the same way.
    if (wanted > 0 && seekFile(reader.file, lump.position) == 0)
        got = wanted <= SMALL_LUMP_READ ? readRecords(bytes.data(), 1, wanted, reader.file)
                                        : readRecordsStraight(bytes.data(), 1, wanted, reader.file);
    bytes.resize(got);
    reader.bytesLeft -= static_cast<uint32_t>(got);
}

std::string readLump(LumpReader& reader, const LumpInfo& lump, uint32_t limit) {
    std::string bytes;
    readLumpInto(reader, lump, limit, bytes);
    return bytes;
}

NameSlots nameSlotsOf(const std::vector<uint64_t>& names) {
    // Tries odd multipliers until no two different names share a slot, so that a lookup needs a
    // single comparison. The different names must not outnumber the slots, or no multiplier could
    // succeed.
    for (uint64_t multiplier = 0x9E3779B97F4A7C15u;; multiplier += 2) {
        NameSlots slots;
        slots.multiplier = multiplier;
        std::fill(std::begin(slots.numbers), std::end(slots.numbers), NOT_IN_SLOTS);
        bool apart = true;
        for (uint8_t i = 0; i < names.size() && apart; ++i) {
            size_t slot = static_cast<size_t>((names[i] * multiplier) >> NAME_SLOT_SHIFT);
            if (slots.numbers[slot] != NOT_IN_SLOTS && slots.values[slot] == names[i]) continue; // a name twice keeps its first number
            // A slot taken by another name ends this attempt, and the next multiplier starts with
            // cleared slots.
            apart = slots.numbers[slot] == NOT_IN_SLOTS;
            slots.values[slot] = names[i];
            slots.numbers[slot] = i;
        }
        if (apart) return slots;
    }
}

long lastLumpNamed(const LumpReader& reader, const char* name) {
    uint64_t wanted = lumpNameValue(std::string_view(name, strnlen(name, LUMP_NAME_LENGTH)));
    uint8_t asked = indexedSlots().find(wanted);
    // For these names the answer was noted during loading, -1 included; other names are searched
    // from the end, so the last one is found first.
    if (asked < ASKED_LUMP_COUNT) return reader.lastAsked[asked];
    for (size_t i = reader.count; i-- > 0;)
        if (reader.names[i] == wanted) return static_cast<long>(i);
    return -1;
}
