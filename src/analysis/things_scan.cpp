// The THINGS scan of one level: player starts, deathmatch starts and the
// use of skill levels.
#include "analysis/things_scan.h"

#include "analysis/wad_reading.h"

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

bool nothingMoreToLearn(const LevelStarts& starts, const WadFindings& findings) {
    return starts.deathmatch >= ENOUGH_DEATHMATCH_STARTS && findings.singlePlayer == 1 && starts.player2 &&
           starts.player3 && starts.player4 && findings.difficultyUsed == 1;
}

bool dependsOnSkill(uint16_t options) {
    return (options & SKILL_EASY) == 0 && (options & (SKILL_MEDIUM | SKILL_HARD)) != 0;
}

void countThing(uint16_t type, LevelStarts& starts, WadFindings& findings) {
    switch (type) {
    case PLAYER1_START: findings.singlePlayer = 1; break;
    case PLAYER2_START: starts.player2 = true; break;
    case PLAYER3_START: starts.player3 = true; break;
    case PLAYER4_START: starts.player4 = true; break;
    case DEATHMATCH_START: ++starts.deathmatch; break;
    default: break;
    }
}

bool isStart(uint16_t type) {
    return type == PLAYER1_START || type == PLAYER2_START || type == PLAYER3_START || type == PLAYER4_START ||
           type == DEATHMATCH_START;
}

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

// Reads the records of one lump while the budget lasts; false on a short read.
bool scanRecords(DosFile* file, uint32_t lumpStart, uint32_t lumpEnd, LevelStarts& starts, WadFindings& findings,
                 uint32_t& recordsLeft) {
    for (uint64_t readPosition = uint64_t{lumpStart} + THING_TYPE_OFFSET; readPosition < lumpEnd && recordsLeft > 0;
         readPosition += THING_RECORD_SIZE, --recordsLeft) {
        if (readPosition + THING_OPTIONS_OFFSET - THING_TYPE_OFFSET > LARGEST_FILE_POSITION) return false;
        uint32_t position = static_cast<uint32_t>(readPosition);
        uint16_t type = 0;
        if (!readWadShort(file, position, type)) return false;
        countThing(type, starts, findings);
        if (!isStart(type) && findings.difficultyUsed == 0) {
            uint16_t options = 0;
            if (!readWadShort(file, position + (THING_OPTIONS_OFFSET - THING_TYPE_OFFSET), options)) return false;
            if (dependsOnSkill(options)) findings.difficultyUsed = 1;
        }
        if (nothingMoreToLearn(starts, findings)) break;
    }
    return true;
}

const ScannedLump* alreadyScanned(const ThingsLedger& ledger, uint32_t start, uint32_t size) {
    for (size_t i = 0; i < ledger.scannedCount; ++i)
        if (ledger.scanned[i].start == start && ledger.scanned[i].size == size) return &ledger.scanned[i];
    return nullptr;
}

void remember(ThingsLedger& ledger, uint32_t start, uint32_t size, const LevelStarts& starts) {
    if (ledger.scannedCount < MOST_LEVELS_WALKED) ledger.scanned[ledger.scannedCount++] = ScannedLump{start, size, starts};
}

void foldStarts(const LevelStarts& starts, WadFindings& findings) {
    foldDeathmatch(starts, findings);
    foldCooperative(starts, findings);
}

} // namespace

void startThingsLedger(ThingsLedger& ledger) {
    ledger.recordsLeft = THINGS_RECORD_BUDGET;
    ledger.scannedCount = 0;
}

bool scanLevelThings(DosFile* file, uint32_t markerPosition, WadFindings& findings, ThingsLedger& ledger) {
    uint32_t lumpStart = 0;
    uint32_t lumpSize = 0;
    if (!readWadLong(file, markerPosition + NEXT_ENTRY_POSITION_OFFSET, lumpStart) ||
        !readWadLong(file, markerPosition + NEXT_ENTRY_SIZE_OFFSET, lumpSize))
        return false;
    // The same records give the same starts; the player 1 start they hold
    // was counted by the first scan.
    if (const ScannedLump* scanned = alreadyScanned(ledger, lumpStart, lumpSize)) {
        foldStarts(scanned->starts, findings);
        return true;
    }
    uint32_t lumpEnd = lumpStart + lumpSize;
    LevelStarts starts;
    bool complete = scanRecords(file, lumpStart, lumpEnd, starts, findings, ledger.recordsLeft);
    foldStarts(starts, findings);
    if (complete) remember(ledger, lumpStart, lumpSize, starts);
    return complete;
}
