// The THINGS scan of one level: player starts, deathmatch starts and the
// use of skill levels.
#include "analysis/things_scan.h"

#include "analysis/udmf_text.h"
#include "analysis/vanilla_things.h"
#include "analysis/wad_reading.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr uint16_t PLAYER1_START = 1;
constexpr uint16_t PLAYER2_START = 2;
constexpr uint16_t PLAYER3_START = 3;
constexpr uint16_t PLAYER4_START = 4;
constexpr uint16_t DEATHMATCH_START = 11;
constexpr uint16_t SKILL_EASY = 1;
constexpr uint16_t SKILL_MEDIUM = 2;
constexpr uint16_t SKILL_HARD = 4;
constexpr int16_t ENOUGH_DEATHMATCH_STARTS = 4;
constexpr int16_t FEWEST_DEATHMATCH_STARTS = 2;
constexpr uint32_t NEXT_ENTRY_POSITION_OFFSET = 8;  // from the marker's name to the next entry's filePos
constexpr uint32_t NEXT_ENTRY_SIZE_OFFSET = 12;
constexpr uint64_t LARGEST_FILE_POSITION = 0xFFFFFFFFu;
constexpr size_t SHORT_SIZE = 2;

bool nothingMoreToLearn(const LevelStarts& starts, const WadFindings& findings) {
    return !starts.readToTheEnd && starts.deathmatch >= ENOUGH_DEATHMATCH_STARTS && findings.singlePlayer == 1 && starts.player2 &&
           starts.player3 && starts.player4 && findings.difficultyUsed == 1;
}

constexpr bool dependsOnSkill(uint16_t options) {
    return (options & SKILL_EASY) == 0 && (options & (SKILL_MEDIUM | SKILL_HARD)) != 0;
}

void countThing(uint16_t type, LevelStarts& starts, WadFindings& findings) {
    switch (type) {
    case PLAYER1_START:
        findings.singlePlayer = 1;
        starts.player1 = true;
        break;
    case PLAYER2_START: starts.player2 = true; break;
    case PLAYER3_START: starts.player3 = true; break;
    case PLAYER4_START: starts.player4 = true; break;
    case DEATHMATCH_START:
        ++starts.deathmatch;
        if (starts.deathmatchCount < UINT32_MAX) ++starts.deathmatchCount;
        break;
    default: break;
    }
}

constexpr uint32_t START_TYPES =
    1u << PLAYER1_START | 1u << PLAYER2_START | 1u << PLAYER3_START | 1u << PLAYER4_START | 1u << DEATHMATCH_START;

constexpr bool isStart(uint16_t type) { return type <= DEATHMATCH_START && (START_TYPES >> type & 1u) != 0; }

void foldDeathmatch(const LevelStarts& starts, WadFindings& findings) {
    if (starts.deathmatch < FEWEST_DEATHMATCH_STARTS) return;
    if (findings.deathmatchStarts == 0 || findings.deathmatchStarts > starts.deathmatch)
        findings.deathmatchStarts = static_cast<uint8_t>(starts.deathmatch & 0xFF);
}

// The cooperative count needs a player 1 start somewhere in the file so far
// and no gap among players 2 to 4.
void foldCooperative(const LevelStarts& starts, WadFindings& findings) {
    if (findings.singlePlayer != 1) return;
    uint8_t count = 0;
    if (!starts.player2 && !starts.player3 && !starts.player4) count = 1;
    else if (starts.player2 && !starts.player3 && !starts.player4) count = 2;
    else if (starts.player2 && starts.player3 && !starts.player4) count = 3;
    else if (starts.player2 && starts.player3 && starts.player4) count = 4;
    else return;
    if (findings.coopPlayers == 0 || findings.coopPlayers > count) findings.coopPlayers = count;
}

struct RecordLayout {
    uint32_t size;
    uint32_t typeOffset;
    uint32_t optionsOffset;
};

constexpr RecordLayout DOOM_RECORD{THING_RECORD_SIZE, THING_TYPE_OFFSET, THING_OPTIONS_OFFSET};
constexpr RecordLayout HEXEN_RECORD{HEXEN_THING_RECORD_SIZE, HEXEN_THING_TYPE_OFFSET, HEXEN_THING_OPTIONS_OFFSET};

// Counts one thing; false once nothing more can change. Only a start, or
// the first thing that depends on the skill, changes what is known, so
// only then can the scan end.
bool countRecord(uint16_t type, uint16_t options, LevelStarts& starts, WadFindings& findings) {
    starts.things = true;
    if (isStart(type)) {
        countThing(type, starts, findings);
    } else if (findings.difficultyUsed == 0 && dependsOnSkill(options)) {
        findings.difficultyUsed = 1;
    } else {
        return true;
    }
    return !nothingMoreToLearn(starts, findings);
}

uint16_t littleShortAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// The records are read a block at a time; a block that comes back short
// ends where the file does.
// A block holds a large map's things (20,000 of them take 200 KB): most
// lumps are one read, past the read windows, straight into the block.
constexpr size_t THINGS_BLOCK_SIZE = 256 * 1024;

uint8_t* thingsBlock(ThingsLedger& ledger) {
    if (!ledger.block) ledger.block = std::make_unique_for_overwrite<uint8_t[]>(THINGS_BLOCK_SIZE);
    return ledger.block.get();
}

// How many records begin their type before the lump's end.
uint64_t recordsBeforeEnd(uint64_t firstType, uint64_t lumpEnd, uint32_t recordSize) {
    return firstType < lumpEnd ? (lumpEnd - firstType - 1) / recordSize + 1 : 0;
}

// How many records from the block's start have their type and options in
// the bytes read, below the 4 GB mark: those need no check.
size_t recordsWhole(const RecordLayout& layout, uint64_t blockStart, size_t got) {
    uint64_t optionsEnd = layout.optionsOffset + SHORT_SIZE;
    size_t inBytes = got >= optionsEnd ? static_cast<size_t>((got - optionsEnd) / layout.size + 1) : 0;
    uint64_t lastOptions = LARGEST_FILE_POSITION; // the options of a record must begin at or below it
    uint64_t firstOptions = blockStart + layout.optionsOffset;
    uint64_t belowMark = firstOptions <= lastOptions ? (lastOptions - firstOptions) / layout.size + 1 : 0;
    return static_cast<size_t>(std::min<uint64_t>(inBytes, belowMark));
}

// What a record's type and options can tell, as bits of one table entry
// each: the loop that passes over records that tell nothing then costs two
// lookups and one test a record.
constexpr uint8_t TELLS_START = 1;
constexpr uint8_t TELLS_NOT_DOOM2 = 2;
constexpr uint8_t TELLS_SKILL = 4;
constexpr uint8_t TELLS_PORT_FLAGS = 8;
// One entry for every type, 64 KB, so that no bound is tested: a map
// holds a few dozen types, whose entries stay in the cache.
constexpr size_t TYPE_SIGN_COUNT = size_t{1} << 16;
constexpr size_t OPTION_SIGN_COUNT = 512; // the options' low nine bits tell all

constexpr std::array<uint8_t, TYPE_SIGN_COUNT> typeSigns() {
    std::array<uint8_t, TYPE_SIGN_COUNT> signs{};
    for (size_t type = 0; type < TYPE_SIGN_COUNT; ++type) {
        uint16_t value = static_cast<uint16_t>(type);
        signs[type] = static_cast<uint8_t>((isStart(value) ? TELLS_START : 0) |
                                           (!isDoom2ThingType(value) ? TELLS_NOT_DOOM2 : 0));
    }
    return signs;
}

constexpr std::array<uint8_t, OPTION_SIGN_COUNT> optionSigns() {
    std::array<uint8_t, OPTION_SIGN_COUNT> signs{};
    for (size_t options = 0; options < OPTION_SIGN_COUNT; ++options) {
        uint16_t value = static_cast<uint16_t>(options);
        signs[options] = static_cast<uint8_t>((dependsOnSkill(value) ? TELLS_SKILL : 0) |
                                              (hasPortThingFlags(value) ? TELLS_PORT_FLAGS : 0));
    }
    return signs;
}

constexpr std::array<uint8_t, TYPE_SIGN_COUNT> TYPE_SIGNS = typeSigns();
constexpr std::array<uint8_t, OPTION_SIGN_COUNT> OPTION_SIGNS = optionSigns();

// What one record's type and options tell.
template <const RecordLayout& LAYOUT>
uint8_t signsOf(const uint8_t* record) {
    return TYPE_SIGNS[littleShortAt(record + LAYOUT.typeOffset)] |
           OPTION_SIGNS[littleShortAt(record + LAYOUT.optionsOffset) % OPTION_SIGN_COUNT];
}

constexpr size_t RECORDS_TESTED_AT_ONCE = 4;

// The first record from..end, all read whole, whose signs meet the wanted
// ones: only those change what the scan finds. Records are tested a few at
// a time with one branch. The layout is a constant of the loop, so that
// the records' offsets are.
template <const RecordLayout& LAYOUT>
size_t nextTellingRecord(const uint8_t* block, size_t from, size_t end, uint8_t wanted) {
    size_t i = from;
    for (; i + RECORDS_TESTED_AT_ONCE <= end; i += RECORDS_TESTED_AT_ONCE) {
        const uint8_t* records = block + i * LAYOUT.size;
        uint8_t signs = 0;
        for (size_t k = 0; k < RECORDS_TESTED_AT_ONCE; ++k) signs |= signsOf<LAYOUT>(records + k * LAYOUT.size);
        if ((signs & wanted) != 0) break;
    }
    for (; i < end; ++i)
        if ((signsOf<LAYOUT>(block + i * LAYOUT.size) & wanted) != 0) return i;
    return end;
}

// The signs that make a record worth a look: a start; a thing that depends
// on the skill, while no such thing is known; a thing that is not vanilla,
// while every thing so far was.
uint8_t wantedSigns(bool skillKnown, bool watchVanilla) {
    return static_cast<uint8_t>(TELLS_START | (skillKnown ? 0 : TELLS_SKILL) |
                                (watchVanilla ? TELLS_NOT_DOOM2 | TELLS_PORT_FLAGS : 0));
}

// Reads the records of one lump while the budget lasts; false on a short
// read. A record is read past the lump's end when its type begins inside.
// Of a Doom-format lump read to its end, the starts tell whether every
// thing is vanilla.
template <const RecordLayout& layout>
bool scanRecords(DosFile* file, uint32_t lumpStart, uint64_t lumpEnd, LevelStarts& starts,
                 WadFindings& findings, ThingsLedger& ledger) {
    const uint32_t optionsAfterType = layout.optionsOffset - layout.typeOffset;
    uint8_t* block = thingsBlock(ledger);
    uint32_t& recordsLeft = ledger.recordsLeft;
    const size_t recordsPerBlock = THINGS_BLOCK_SIZE / layout.size;
    bool vanilla = &layout == &DOOM_RECORD;
    uint64_t blockStart = lumpStart;
    for (;;) {
        uint64_t inLump = recordsBeforeEnd(blockStart + layout.typeOffset, lumpEnd, layout.size);
        size_t count = static_cast<size_t>(std::min<uint64_t>({inLump, recordsLeft, recordsPerBlock}));
        if (count == 0) {
            starts.cutByBudget = inLump > 0;
            break;
        }
        size_t got = seekFile(file, blockStart) == 0 ? readRecordsStraight(block, 1, count * layout.size, file) : 0;
        size_t unchecked = std::min(count, recordsWhole(layout, blockStart, got));
        for (size_t i = 0; i < count; ++i) {
            if (i < unchecked) {
                // Things that change nothing are passed over in a loop of their own.
                size_t next = nextTellingRecord<layout>(block, i, unchecked, wantedSigns(findings.difficultyUsed != 0, vanilla));
                if (next > i) starts.things = true;
                recordsLeft -= static_cast<uint32_t>(next - i);
                i = next;
                if (i == count) break;
            }
            size_t typeAt = i * layout.size + layout.typeOffset;
            if (i >= unchecked) {
                if (blockStart + typeAt + optionsAfterType > LARGEST_FILE_POSITION) return false;
                if (typeAt + SHORT_SIZE > got) return false;
            }
            uint16_t type = littleShortAt(block + typeAt);
            bool optionsRead = i < unchecked || typeAt + optionsAfterType + SHORT_SIZE <= got;
            uint16_t options = optionsRead ? littleShortAt(block + typeAt + optionsAfterType) : 0;
            // The options of starts are not needed, nor any once the skill use is known.
            if (!optionsRead && !isStart(type) && findings.difficultyUsed == 0) return false;
            vanilla = vanilla && optionsRead && isVanillaThing(type, options);
            // Once the panel has all it shows, a lump whose rest is still to
            // be read ends here; one read whole is counted to its end, so that
            // neither its deathmatch starts nor its vanilla things are read again.
            if (!countRecord(type, options, starts, findings) && count < inLump) {
                starts.endedEarly = true;
                return true;
            }
            --recordsLeft;
        }
        blockStart += uint64_t{count} * layout.size;
    }
    starts.vanillaThings = vanilla && recordsBeforeEnd(blockStart + layout.typeOffset, lumpEnd, layout.size) == 0;
    return true;
}

struct UdmfCount {
    LevelStarts* starts;
    WadFindings* findings;
    uint32_t* recordsLeft;
};

constexpr int64_t LARGEST_THING_TYPE = 0xFFFF;

bool countUdmfThing(const UdmfThing& thing, void* context) {
    UdmfCount& count = *static_cast<UdmfCount*>(context);
    if (*count.recordsLeft == 0) {
        count.starts->cutByBudget = true;
        return false;
    }
    --*count.recordsLeft;
    // A type beyond 16 bits is an ordinary thing, never a start.
    uint16_t type = thing.type >= 0 && thing.type <= LARGEST_THING_TYPE ? static_cast<uint16_t>(thing.type) : 0;
    if (countRecord(type, thing.options, *count.starts, *count.findings)) return true;
    count.starts->endedEarly = true;
    return false;
}

char* textBuffer(ThingsLedger& ledger, size_t size) {
    if (ledger.textCapacity < size) {
        ledger.text = std::make_unique_for_overwrite<char[]>(size);
        ledger.textCapacity = size;
    }
    return ledger.text.get();
}

// Reads the TEXTMAP within the byte budget and counts its things; false
// when the file ends inside the lump.
bool scanTextmap(DosFile* file, uint32_t lumpStart, uint32_t lumpSize, LevelStarts& starts, WadFindings& findings,
                 ThingsLedger& ledger, std::string& nameSpace) {
    uint32_t wanted = std::min(lumpSize, ledger.textBytesLeft);
    starts.cutByBudget = wanted < lumpSize;
    char* text = textBuffer(ledger, wanted);
    size_t got = 0;
    if (wanted > 0 && seekFile(file, lumpStart) == 0) got = readRecords(text, 1, wanted, file);
    ledger.textBytesLeft -= static_cast<uint32_t>(got);
    UdmfCount count{&starts, &findings, &ledger.recordsLeft};
    nameSpace = scanUdmfText(std::string_view(text, got), countUdmfThing, &count).nameSpace;
    return got == wanted;
}

uint64_t lumpKey(uint32_t start, uint32_t size) { return uint64_t{start} << 32 | size; }

std::unordered_map<uint64_t, ScannedLump>& scannedOfFormat(ThingsLedger& ledger, MapFormat format) {
    return ledger.scanned[static_cast<size_t>(format)];
}

void foldStarts(const LevelStarts& starts, WadFindings& findings) {
    foldDeathmatch(starts, findings);
    foldCooperative(starts, findings);
}

bool scanLump(DosFile* file, MapFormat format, uint32_t lumpStart, uint32_t lumpSize, LevelStarts& starts,
              WadFindings& findings, ThingsLedger& ledger, std::string& nameSpace) {
    // The end is taken in 64 bits: a lump that runs past 4 GB ends in a short read.
    uint64_t lumpEnd = uint64_t{lumpStart} + lumpSize;
    switch (format) {
    case MapFormat::Doom: {
        bool complete = scanRecords<DOOM_RECORD>(file, lumpStart, lumpEnd, starts, findings, ledger);
        starts.thingsPosition = lumpStart;
        starts.thingsSize = lumpSize;
        return complete;
    }
    case MapFormat::Hexen: return scanRecords<HEXEN_RECORD>(file, lumpStart, lumpEnd, starts, findings, ledger);
    case MapFormat::Udmf: return scanTextmap(file, lumpStart, lumpSize, starts, findings, ledger, nameSpace);
    }
    return true;
}

// The things of one lump, deathmatch starts alone, nothing else folded.
struct DeathmatchCount {
    LevelStarts starts;
    WadFindings findings{};
};

} // namespace

uint32_t countDeathmatchStarts(DosFile* file, uint32_t markerPosition, MapFormat format) {
    ThingsLedger ledger;
    startThingsLedger(ledger);
    DeathmatchCount count;
    count.starts.readToTheEnd = true;
    uint32_t lumpStart = 0;
    uint32_t lumpSize = 0;
    if (!readWadLong(file, markerPosition + NEXT_ENTRY_POSITION_OFFSET, lumpStart) ||
        !readWadLong(file, markerPosition + NEXT_ENTRY_SIZE_OFFSET, lumpSize))
        return 0;
    std::string nameSpace;
    scanLump(file, format, lumpStart, lumpSize, count.starts, count.findings, ledger, nameSpace);
    return count.starts.deathmatchCount;
}

void startThingsLedger(ThingsLedger& ledger) {
    ledger.recordsLeft = THINGS_RECORD_BUDGET;
    ledger.textBytesLeft = TEXTMAP_BYTE_BUDGET;
    for (auto& scanned : ledger.scanned) scanned.clear();
}

bool scanLevelThings(DosFile* file, uint32_t markerPosition, MapFormat format, WadFindings& findings,
                     ThingsLedger& ledger, std::string& nameSpace, LevelStarts& levelStarts) {
    uint32_t lumpStart = 0;
    uint32_t lumpSize = 0;
    if (!readWadLong(file, markerPosition + NEXT_ENTRY_POSITION_OFFSET, lumpStart) ||
        !readWadLong(file, markerPosition + NEXT_ENTRY_SIZE_OFFSET, lumpSize))
        return false;
    // The same records give the same starts; the player 1 start they hold
    // was counted by the first scan.
    auto& scanned = scannedOfFormat(ledger, format);
    auto found = scanned.find(lumpKey(lumpStart, lumpSize));
    if (found != scanned.end()) {
        foldStarts(found->second.starts, findings);
        nameSpace = found->second.nameSpace;
        levelStarts = found->second.starts;
        return true;
    }
    LevelStarts& starts = levelStarts;
    starts = LevelStarts{};
    bool complete = scanLump(file, format, lumpStart, lumpSize, starts, findings, ledger, nameSpace);
    foldStarts(starts, findings);
    if (complete) scanned.emplace(lumpKey(lumpStart, lumpSize), ScannedLump{starts, nameSpace});
    return complete;
}
