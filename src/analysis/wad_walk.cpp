// The walk over a WAD's lump directory: every name goes to the level test
// and, when it is no level, to the lump classification.
#include "analysis/wad_walk.h"

#include "analysis/level_detection.h"
#include "analysis/lump_classification.h"
#include "analysis/wad_findings.h"
#include "analysis/wad_format.h"
#include "analysis/wad_reading.h"
#include "platform/dos/dos.h"
#include "platform/archive/zip_archive.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "analysis/text_lines.h"
#include "platform/text/host_paths.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t SIGNATURE_LENGTH = 4;

// The signed 16-bit entry counter of the walk ends it at this entry.
constexpr int32_t LAST_WALKED_ENTRY = 32767;

WadKind wadKindOfSignature(DosFile* file) {
    char signature[SIGNATURE_LENGTH];
    if (seekFile(file, 0) != 0 || readRecords(signature, SIGNATURE_LENGTH, 1, file) != 1) return WadKind::NotWad;
    if (std::memcmp(signature, "IWAD", SIGNATURE_LENGTH) == 0) return WadKind::Iwad;
    if (std::memcmp(signature, "PWAD", SIGNATURE_LENGTH) == 0) return WadKind::Pwad;
    return WadKind::NotWad;
}

void noteLevel(WadAnalysis& analysis, const LevelMap& map) {
    if (std::find(analysis.levels.begin(), analysis.levels.end(), map.level) == analysis.levels.end())
        analysis.levels.push_back(map.level);
    analysis.maps.push_back(map);
}

// How many entries the walk has after the one at that place.
uint32_t entriesAfter(size_t index, uint32_t lumpCount) {
    size_t lastEntry = std::min<size_t>(lumpCount, LAST_WALKED_ENTRY);
    return lastEntry > index + 1 ? static_cast<uint32_t>(lastEntry - index - 1) : 0;
}

// False when a read came up short: the file ends inside what it describes.
// The names are the directory's as the reader read it; a level's own
// entries and things are read from the file.
bool walkDirectory(DosFile* file, const LumpReader& reader, WadAnalysis& analysis) {
    ThingsLedger ledger;
    startThingsLedger(ledger);
    uint32_t claimedCount = 0;
    uint32_t directoryOffset = 0;
    if (!readWadLong(file, WAD_LUMP_COUNT_OFFSET, claimedCount) ||
        !readWadLong(file, WAD_DIRECTORY_OFFSET_OFFSET, directoryOffset))
        return false;
    // A name that is no level leaves the map untouched, so one map serves
    // every entry until a level fills it.
    LevelMap map;
    const size_t walked = std::min<size_t>(claimedCount, LAST_WALKED_ENTRY);
    const size_t read = std::min(walked, lumpCount(reader));
    const uint64_t* names = reader.names.get();
    const RowBeginnings& beginnings = rowBeginnings();
    for (size_t index = 0; index < walked;) {
        // The names that cannot be a level's, in a loop of their own.
        for (; index < read && !mayBeLevelName(static_cast<char>(names[index] & 0xFF)); ++index)
            classifyLumpNameValue(names[index], analysis.findings, analysis.games, beginnings);
        // A name of the walk past those read is one the file ends before.
        if (index >= read) return index >= walked;
        char lumpName[LUMP_NAME_BUFFER_SIZE] = {};
        std::memcpy(lumpName, lumpAt(reader, index).name, LUMP_NAME_LENGTH);
        uint32_t namePosition = directoryOffset + static_cast<uint32_t>(index) * LUMP_ENTRY_SIZE + LUMP_NAME_OFFSET;
        map.markerIndex = static_cast<uint32_t>(index);
        LevelOutcome level = detectLevel(lumpName, file, namePosition, entriesAfter(index, claimedCount),
                                         analysis.findings, analysis.games, ledger, map);
        if (level == LevelOutcome::NotLevel) {
            classifyLumpNameValue(names[index], analysis.findings, analysis.games, beginnings);
            index += 1;
            continue;
        }
        noteLevel(analysis, map);
        if (level == LevelOutcome::ReadFailed) return false;
        index += map.span;
        map = LevelMap{};
    }
    return true;
}

// The levels of the grid and, among them in directory order, those a port
// plays beyond it: ExMy and MAPnn past the grid, and any marker that a map
// list of the file names, each followed by its map lumps.
std::vector<LevelMap> withLevelsBeyondTheGrid(DosFile* file, const LumpReader& reader, const std::vector<LevelMap>& gridMaps,
                                              const std::map<std::string, LevelTitle>& titles) {
    uint32_t directoryOffset = 0;
    if (!readWadLong(file, WAD_DIRECTORY_OFFSET_OFFSET, directoryOffset)) return gridMaps;
    std::vector<LevelMap> maps;
    ThingsLedger ledger;
    startThingsLedger(ledger);
    WadFindings unused{};
    size_t next = 0;
    // Only a marker followed by a map's lumps can be a level: the entries
    // of those lumps are taken as the directory noted them.
    constexpr IndexedNameSet MAP_LUMPS = indexedNameSet({"THINGS", "LINEDEFS", "TEXTMAP"});
    for (const IndexedEntry& entry : reader.indexed) {
        if (entry.index == 0 || !entry.in(MAP_LUMPS)) continue;
        size_t index = entry.index - 1;
        while (next < gridMaps.size() && gridMaps[next].markerIndex <= index) maps.push_back(gridMaps[next++]);
        const LumpInfo marker = lumpAt(reader, index);
        const char* name = marker.name;
        if (isLevelName(name)) continue;
        if (!isWiderLevelName(name) && (titles.empty() || titles.count(name) == 0)) continue;
        LevelMap map;
        map.level = name;
        map.markerIndex = static_cast<uint32_t>(index);
        uint32_t namePosition = directoryOffset + static_cast<uint32_t>(index) * LUMP_ENTRY_SIZE + LUMP_NAME_OFFSET;
        uint32_t entriesAfter = static_cast<uint32_t>(lumpCount(reader) - index - 1);
        findLevelEntries(file, namePosition, entriesAfter, map);
        scanLevelThings(file, namePosition, map.format, unused, ledger, map.nameSpace, map.starts);
        maps.push_back(std::move(map));
    }
    while (next < gridMaps.size()) maps.push_back(gridMaps[next++]);
    return maps;
}

// The levels whose scan stopped once the panel had all it shows are
// counted again to their end.
void countEveryDeathmatchStart(DosFile* file, std::vector<LevelMap>& maps) {
    uint32_t directoryOffset = 0;
    if (!readWadLong(file, WAD_DIRECTORY_OFFSET_OFFSET, directoryOffset)) return;
    for (LevelMap& map : maps)
        if (map.starts.endedEarly)
            map.starts.deathmatchCount = countDeathmatchStarts(
                file, directoryOffset + map.markerIndex * LUMP_ENTRY_SIZE + LUMP_NAME_OFFSET, map.format);
}

// A DEHACKED patch is text of a few kilobytes; a larger file is read as far as a lump would be.
constexpr size_t DEHACKED_FILE_LIMIT = 4u * 1024 * 1024;

std::string readDehackedBeside(const std::string& hostPath) {
    if (hostPath.empty()) return {};
    DosFile* file = openHostFile(hostPath, "rb");
    if (file == nullptr) return {};
    std::string text(std::min<uint64_t>(fileLength(file), DEHACKED_FILE_LIMIT), '\0');
    text.resize(seekFile(file, 0) == 0 ? readRecords(text.data(), 1, text.size(), file) : 0);
    closeFile(file);
    return text;
}

} // namespace

namespace {

// A WAD inside an archive has the patch of its stem in the same archive.
std::string dehackedInArchiveOf(const std::string& archivePath, const std::string& entryName) {
    auto listing = listHostDirectory(hostDirectoryOf(archivePath));
    const DirEntryInfo* wad = listing ? findEntryByHostName(*listing, hostBaseNameOf(archivePath) + "/" + entryName) : nullptr;
    if (wad == nullptr) return {};
    for (const char* extension : {".deh", ".bex"})
        if (const DirEntryInfo* patch = archiveCompanionOf(*listing, *wad, extension))
            return joinHostPath(listing->hostPath, patch->hostName);
    return {};
}

} // namespace

std::string dehackedBesideOf(const std::string& hostPath) {
    if (hostPath.empty()) return {};
    std::string archivePath, entryName;
    if (splitArchiveEntryPath(hostPath, archivePath, entryName)) return dehackedInArchiveOf(archivePath, entryName);
    auto listing = listHostDirectory(hostDirectoryOf(hostPath));
    if (!listing) return {};
    std::string name = hostBaseNameOf(hostPath);
    std::string stem = name.substr(0, name.rfind('.'));
    for (const char* extension : {".deh", ".bex"}) {
        const DirEntryInfo* entry = findEntryByHostNameInAnyCase(*listing, stem + extension);
        if (entry != nullptr && !(entry->attributes & ATTR_DIRECTORY))
            return joinHostPath(listing->hostPath, entry->hostName);
    }
    return {};
}

namespace {

WadAnalysis analyseOpenedFile(const std::string& hostPath, DosFile* file, bool withDetails = false);

// The DOS name is resolved once: the host path opens the file and is kept.
WadAnalysis analyseDosFile(const std::string& fileName, bool withDetails) {
    std::string hostPath = hostPathOfDosPath(fileName.c_str());
    return analyseOpenedFile(hostPath, hostPath.empty() ? nullptr : openHostFile(hostPath, "rb"), withDetails);
}

} // namespace

WadAnalysis analyseWadFile(const std::string& fileName) { return analyseDosFile(fileName, false); }

WadAnalysis analyseHostFile(const std::string& hostPath) { return analyseOpenedFile(hostPath, openHostFile(hostPath, "rb")); }

WadAnalysis analyseWadFileWithDetails(const std::string& fileName) { return analyseDosFile(fileName, true); }

namespace {

// Folds a level WAD of a pk3 into the pk3's analysis: the level takes the
// WAD's name, the play modes what its things give.
void foldPk3Level(WadAnalysis& pk3, const std::string& level, const std::string& entryPath) {
    WadAnalysis inner = analyseHostFile(entryPath);
    LevelMap map = inner.maps.empty() ? LevelMap{} : inner.maps.front();
    map.level = level;
    map.source = entryPath;
    pk3.maps.push_back(map);
    pk3.levels.push_back(level);
    WadFindings& findings = pk3.findings;
    findings.singlePlayer |= inner.findings.singlePlayer;
    findings.coopPlayers = std::max(findings.coopPlayers, inner.findings.coopPlayers);
    findings.deathmatchStarts = std::max(findings.deathmatchStarts, inner.findings.deathmatchStarts);
    findings.difficultyUsed |= inner.findings.difficultyUsed;
}

// The level of a map WAD left unread: its name alone.
void foldUnreadPk3Level(WadAnalysis& pk3, const std::string& level, const std::string& entryPath) {
    LevelMap map;
    map.level = level;
    map.source = entryPath;
    pk3.maps.push_back(map);
    pk3.levels.push_back(level);
}

std::string unreadMapsText(const std::vector<std::string>& unread) {
    if (unread.empty()) return {};
    std::string text = unread.front();
    if (unread.size() > 1) text += " and " + std::to_string(unread.size() - 1) + " more";
    return text + ": past " + std::to_string(PK3_MAPS_READ_BYTES >> 20) + " MiB of map WADs, too large to analyse fully";
}

// A pk3 is ZDoom's zip: its levels are the WADs of its maps/ folder
// (maps/map01.wad is MAP01). Each is inflated to be read, so a pk3's map
// WADs are read up to a budget of bytes; the rest give their level names.
WadAnalysis analysePk3(const std::string& hostPath) {
    WadAnalysis analysis;
    analysis.hostPath = hostPath;
    Result<std::vector<ArchiveEntry>> entries = listArchive(hostPath);
    if (!entries.ok()) {
        analysis.openFailure = entries.failure;
        analysis.games = {GAME_RULED_OUT, GAME_RULED_OUT, {}};
        return analysis;
    }
    analysis.end = WalkEnd::Complete;
    analysis.kind = WadKind::Pwad;
    constexpr std::string_view MAPS_FOLDER = "maps/";
    uint64_t bytesRead = 0;
    std::vector<std::string> unread;
    for (const ArchiveEntry& entry : *entries) {
        std::string name = entry.name;
        if (name.size() <= MAPS_FOLDER.size() + 4 || !sameLetters(std::string_view(name).substr(0, MAPS_FOLDER.size()), MAPS_FOLDER))
            continue;
        std::string file = name.substr(MAPS_FOLDER.size());
        if (file.find('/') != std::string::npos || !sameLetters(std::string_view(file).substr(file.size() - 4), ".wad")) continue;
        std::string level = upperCaseAscii(file.substr(0, file.size() - 4));
        if (!isWiderLevelName(level)) continue;
        if (entry.size > PK3_MAPS_READ_BYTES - bytesRead) {
            foldUnreadPk3Level(analysis, level, hostPath + "/" + name);
            unread.push_back(name);
            continue;
        }
        bytesRead += entry.size;
        foldPk3Level(analysis, level, hostPath + "/" + name);
    }
    analysis.partlyRead = unreadMapsText(unread);
    bool doom1 = false, doom2 = false;
    for (const std::string& level : analysis.levels) (parseLevelName(level).game == 1 ? doom1 : doom2) = true;
    analysis.games.doom1Possible = doom2 ? GAME_RULED_OUT : GAME_POSSIBLE;
    analysis.games.doom2Possible = doom1 ? GAME_RULED_OUT : GAME_POSSIBLE;
    if (!analysis.levels.empty()) analysis.games.warpLevel = analysis.levels.front();
    return analysis;
}

std::shared_ptr<const WadDetails> detailsOfOpenFile(const WadAnalysis& analysis, DosFile* file, LumpReader& reader);

// The walk over the file's directory, read once; with details wanted, the
// details of a WAD are worked out from the same read.
WadAnalysis analyseOpenedFile(const std::string& hostPath, DosFile* file, bool withDetails) {
    if (isPk3Name(hostPath) && file != nullptr) {
        closeFile(file);
        WadAnalysis pk3 = analysePk3(hostPath);
        if (withDetails && hasWadSignature(pk3)) wadDetailsOf(pk3);
        return pk3;
    }
    WadAnalysis analysis;
    analysis.hostPath = hostPath;
    if (file == nullptr) analysis.openFailure = openFailureReason();
    // The walk stops at its last entry; the details read every one.
    LumpReader reader = startLumpReader(file, withDetails ? MOST_DIRECTORY_ENTRIES : LAST_WALKED_ENTRY);
    if (file != nullptr) {
        analysis.kind = wadKindOfSignature(file);
        analysis.end = walkDirectory(file, reader, analysis) ? WalkEnd::Complete : WalkEnd::ShortRead;
    }
    if (analysis.end != WalkEnd::Complete) {
        // A file that cannot be read to its end cannot be told to fit either game.
        analysis.games.doom1Possible = GAME_RULED_OUT;
        analysis.games.doom2Possible = GAME_RULED_OUT;
    }
    if (withDetails && file != nullptr && hasWadSignature(analysis)) analysis.details = detailsOfOpenFile(analysis, file, reader);
    closeFile(file);
    return analysis;
}

} // namespace

namespace {

// The details of the analysed file, from its open file and the directory
// read of it; a null file gives the details that need no reading of it.
std::shared_ptr<const WadDetails> detailsOfOpenFile(const WadAnalysis& analysis, DosFile* file, LumpReader& reader) {
    auto details = std::make_shared<WadDetails>();
    bool forDoom1 = forDoom1Only(analysis.games);
    details->needs.complevel = complevelOf(details->needs.family, forDoom1);
    details->maps = analysis.maps;
    details->dehackedBeside = dehackedBesideOf(analysis.hostPath);
    std::string dehacked = readDehackedBeside(details->dehackedBeside);
    if (file != nullptr) {
        details->levelTitles = findLevelNames(reader, dehacked);
        details->maps = withLevelsBeyondTheGrid(file, reader, analysis.maps, details->levelTitles);
        details->needs = judgeWadNeeds(reader, details->maps, forDoom1, dehacked);
        details->demos = findDemoLumps(reader, analysis.games.doom2Possible == GAME_POSSIBLE && !forDoom1);
        countEveryDeathmatchStart(file, details->maps);
    }
    for (const LevelMap& map : details->maps) {
        uint32_t count = map.starts.deathmatchCount;
        if (count >= 2 && (details->deathmatchStarts == 0 || count < details->deathmatchStarts))
            details->deathmatchStarts = count;
    }
    details->text = readTextTitleOfHostFile(analysis.hostPath);
    if (hasWadSignature(analysis)) raiseByAuthorsWord(details->needs, details->text.engine, forDoom1);
    return details;
}

} // namespace

const WadDetails& wadDetailsOf(WadAnalysis& analysis) {
    if (analysis.details) return *analysis.details;
    if (isPk3Name(analysis.hostPath)) {
        // Only the ports that read ZDoom's zip can play it.
        auto details = std::make_shared<WadDetails>();
        details->needs = {PortFamily::Zdoom, NO_COMPLEVEL, "pk3 archive"};
        details->maps = analysis.maps;
        analysis.details = details;
        return *details;
    }
    DosFile* file = analysis.hostPath.empty() ? nullptr : openHostFile(analysis.hostPath, "rb");
    LumpReader reader = startLumpReader(file);
    analysis.details = detailsOfOpenFile(analysis, file, reader);
    closeFile(file);
    return *analysis.details;
}

const WadSurfaces& wadSurfacesOf(WadAnalysis& analysis) {
    if (analysis.surfaces) return *analysis.surfaces;
    auto surfaces = std::make_shared<WadSurfaces>();
    if (hasWadSignature(analysis) && !isPk3Name(analysis.hostPath) && !analysis.hostPath.empty()) {
        DosFile* file = openHostFile(analysis.hostPath, "rb");
        LumpReader reader = startLumpReader(file);
        if (file != nullptr) *surfaces = readWadSurfaces(reader, analysis.maps);
        closeFile(file);
    }
    analysis.surfaces = surfaces;
    return *surfaces;
}

WadSurfaces definedSurfacesOf(const std::string& hostPath) {
    DosFile* file = openHostFile(hostPath, "rb");
    if (file == nullptr) return {};
    LumpReader reader = startLumpReader(file);
    WadSurfaces surfaces = readWadSurfaces(reader, {});
    closeFile(file);
    return surfaces;
}

std::string levelsWithNames(const std::vector<std::string>& levels, const WadDetails& details) {
    std::string text;
    for (const std::string& level : levels) {
        text += (text.empty() ? "" : " ") + level;
        auto title = details.levelTitles.find(level);
        if (title != details.levelTitles.end()) text += " " + title->second.name;
    }
    return text;
}
