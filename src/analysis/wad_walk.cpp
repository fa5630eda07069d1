// The walk over a WAD's lump directory: every name goes to the level test
// and, when it is no level, to the lump classification.
#include "analysis/wad_walk.h"

#include "analysis/level_detection.h"
#include "analysis/lump_classification.h"
#include "analysis/wad_findings.h"
#include "analysis/wad_format.h"
#include "analysis/wad_reading.h"
#include "platform/dos/dos.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t SIGNATURE_LENGTH = 4;

// The signed 16-bit entry counter of the walk ends it at this entry.
constexpr int32_t LAST_WALKED_ENTRY = 32767;

bool hasWadSignature(DosFile* file) {
    char signature[SIGNATURE_LENGTH];
    if (seekFile(file, 0) != 0 || readRecords(signature, SIGNATURE_LENGTH, 1, file) != 1) return false;
    return std::memcmp(signature, "IWAD", SIGNATURE_LENGTH) == 0 || std::memcmp(signature, "PWAD", SIGNATURE_LENGTH) == 0;
}

void noteLevel(WadAnalysis& analysis, const LevelMap& map) {
    if (std::find(analysis.levels.begin(), analysis.levels.end(), map.level) == analysis.levels.end())
        analysis.levels.push_back(map.level);
    analysis.maps.push_back(map);
}

// The directory's names are read a block of entries at a time: one read
// instead of one look into the read windows per entry.
constexpr size_t NAME_BLOCK_SIZE = 64 * 1024;

struct NameBlock {
    uint64_t start = 0;
    size_t length = 0;
    bool loaded = false;
    uint8_t bytes[NAME_BLOCK_SIZE];
};

// The 8 name bytes at the position, as readLumpName reads them: false when
// the file ends before them.
bool readNameThroughBlock(DosFile* file, NameBlock& block, uint32_t position, char* name) {
    bool inside = block.loaded && position >= block.start && position + LUMP_NAME_LENGTH <= block.start + block.length;
    if (!inside) {
        block.start = position;
        block.length = seekFile(file, position) == 0 ? readRecords(block.bytes, 1, NAME_BLOCK_SIZE, file) : 0;
        block.loaded = true;
        if (block.length < LUMP_NAME_LENGTH) return false;
    }
    std::memcpy(name, block.bytes + (position - block.start), LUMP_NAME_LENGTH);
    return true;
}

uint32_t entriesAfter(int32_t entryNumber, uint32_t lumpCount) {
    uint32_t lastEntry = std::min<uint32_t>(lumpCount, LAST_WALKED_ENTRY);
    return lastEntry > static_cast<uint32_t>(entryNumber) ? lastEntry - static_cast<uint32_t>(entryNumber) : 0;
}

// False when a read came up short: the file ends inside what it describes.
bool walkDirectory(DosFile* file, WadAnalysis& analysis) {
    ThingsLedger ledger;
    startThingsLedger(ledger);
    uint32_t lumpCount = 0;
    uint32_t directoryOffset = 0;
    if (!readWadLong(file, WAD_LUMP_COUNT_OFFSET, lumpCount) ||
        !readWadLong(file, WAD_DIRECTORY_OFFSET_OFFSET, directoryOffset))
        return false;
    uint32_t namePosition = directoryOffset + LUMP_NAME_OFFSET;
    char lumpName[LUMP_NAME_BUFFER_SIZE] = {};
    // A name that is no level leaves the map untouched, so one map serves
    // every entry until a level fills it.
    LevelMap map;
    static NameBlock names; // 64 KB: kept off the stack, and one analysis runs at a time
    names.loaded = false;
    for (int32_t entryNumber = 1; static_cast<uint32_t>(entryNumber) <= lumpCount && entryNumber <= LAST_WALKED_ENTRY;) {
        if (!readNameThroughBlock(file, names, namePosition, lumpName)) return false;
        map.markerIndex = static_cast<uint32_t>(entryNumber - 1);
        LevelOutcome level = detectLevel(lumpName, file, namePosition, entriesAfter(entryNumber, lumpCount),
                                         analysis.findings, analysis.games, ledger, map);
        if (level == LevelOutcome::NotLevel) {
            classifyLumpNameValue(lumpNameValue(lumpName), analysis.findings, analysis.games);
            namePosition += LUMP_ENTRY_SIZE;
            entryNumber += 1;
            continue;
        }
        noteLevel(analysis, map);
        if (level == LevelOutcome::ReadFailed) return false;
        namePosition += map.span * LUMP_ENTRY_SIZE;
        entryNumber += static_cast<int32_t>(map.span);
        map = LevelMap{};
    }
    return true;
}

} // namespace

WadAnalysis analyseWadFile(const std::string& fileName) {
    WadAnalysis analysis;
    analysis.hostPath = hostPathOfDosPath(fileName.c_str());
    DosFile* file = openFile(fileName.c_str(), "rb");
    if (file != nullptr) {
        analysis.wadSignature = hasWadSignature(file);
        analysis.end = walkDirectory(file, analysis) ? WalkEnd::Complete : WalkEnd::ShortRead;
    }
    closeFile(file);
    if (analysis.end != WalkEnd::Complete) {
        // A file that cannot be read to its end cannot be told to fit either game.
        analysis.games.doom1Possible = GAME_RULED_OUT;
        analysis.games.doom2Possible = GAME_RULED_OUT;
    }
    return analysis;
}

const WadDetails& wadDetailsOf(WadAnalysis& analysis) {
    if (analysis.details) return *analysis.details;
    auto details = std::make_shared<WadDetails>();
    bool forDoom1 = forDoom1Only(analysis.games);
    details->needs.complevel = complevelOf(details->needs.family, forDoom1);
    if (DosFile* file = analysis.hostPath.empty() ? nullptr : openHostFile(analysis.hostPath, "rb")) {
        LumpReader reader = startLumpReader(file);
        details->needs = judgeWadNeeds(reader, analysis.maps, forDoom1);
        details->levelTitles = findLevelNames(reader);
        closeFile(file);
    }
    analysis.details = details;
    return *details;
}
