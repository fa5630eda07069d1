// The walk over a WAD's lump directory: every name goes to the level test
// and, when it is no level, to the lump classification.
#include "analysis/wad_walk.h"

#include "analysis/file_information.h"
#include "analysis/info_panel.h"
#include "analysis/level_detection.h"
#include "analysis/lump_classification.h"
#include "analysis/wad_findings.h"
#include "analysis/wad_format.h"
#include "analysis/wad_reading.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "state/file_page.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t SIGNATURE_LENGTH = 4;

// The signed 16-bit entry counter of the walk ends it at this entry.
constexpr int32_t LAST_WALKED_ENTRY = 32767;

void startAnalysis(WadFindings& findings) {
    findings = WadFindings{};
    doom1Possible = GAME_POSSIBLE;
    doom2Possible = GAME_POSSIBLE;
    warpLevel[0] = '\0';
    chosenSkill = 0;
}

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
    for (int32_t entryNumber = 1; static_cast<uint32_t>(entryNumber) <= lumpCount && entryNumber <= LAST_WALKED_ENTRY;) {
        if (!readLumpName(file, namePosition, lumpName)) return false;
        map.markerIndex = static_cast<uint32_t>(entryNumber - 1);
        LevelOutcome level = detectLevel(lumpName, file, namePosition, entriesAfter(entryNumber, lumpCount),
                                         analysis.findings, ledger, map);
        if (level == LevelOutcome::NotLevel) {
            classifyLumpNameValue(lumpNameValueOfField(lumpName), analysis.findings);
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

WadAnalysis analyseEntry(const FileEntry& entry, const std::string& fileName) {
    WadAnalysis analysis;
    startAnalysis(analysis.findings);
    drawInfoPanel(panelGame);
    printFileInformation(entry);
    setTextColor(TextColor::LightGrey);

    DosFile* file = openFile(fileName.c_str(), "rb");
    if (file != nullptr) {
        analysis.wadSignature = hasWadSignature(file);
        analysis.end = walkDirectory(file, analysis) ? WalkEnd::Complete : WalkEnd::ShortRead;
    }
    closeFile(file);
    if (analysis.end != WalkEnd::Complete) {
        // A file that cannot be read to its end cannot be told to fit either game.
        doom1Possible = GAME_RULED_OUT;
        doom2Possible = GAME_RULED_OUT;
    }
    showFindings(analysis.findings);
    showVerdict();
    return analysis;
}

namespace {
WadAnalysis lastAnalysis;
} // namespace

void analyseWad(uint16_t index) { lastAnalysis = analyseEntry(filePage[index], wadFileNameOf(filePage[index].name)); }

const WadAnalysis& lastWadAnalysis() { return lastAnalysis; }
