/*
 * Turns paths into report entries and writes them as aligned columns or as JSON lines. reportEach
 * sorts each path into archive, file or directory, analyses the WADs behind it, adds progress and
 * missing surfaces, and hands the entry to a sink that prints or keeps it. The analysis opens
 * files by their DOS names in the current directory, so that directory must be entered first, and
 * it changes as the report goes on. A failure becomes the entry's error text, and the report
 * continues; the printing functions turn any such error into exit status 1.
 */
#include "report/wad_report.h"

#include "analysis/level_detection.h"
#include "launcher/launch_lookup.h"
#include "platform/dos/dos.h"
#include "platform/text/host_paths.h"
#include "platform/dos/dos_paths.h"
#include "platform/archive/zip_archive.h"
#include "platform/text/utf8.h"
#include "platform/text/escaped_text.h"
#include "platform/host/host_programs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr char WAD_PATTERN[] = "*.WAD";
// A run of two is no shorter to read as a range, so levelRanges lists it singly.
constexpr size_t SHORTEST_RANGE = 3;
constexpr char NO_VALUE[] = "-";

// Takes off blanks at both ends, but no tabs or line ends; a text of blanks alone gives an empty
// string.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A file that was listed has its size and time from the search already.
void stampListed(ReportEntry& entry, const char* dosName) {
    entry.stamped = listedFileStatus(dosName, entry.size, entry.modified);
}

// For paths that no search has listed: the status is asked for by host path. When the path does
// not exist, stamped stays false and the JSON has null for size and time.
void stampUnlisted(ReportEntry& entry) {
    HostPathStatus status = hostPathStatus(entry.path);
    entry.stamped = status.exists;
    entry.size = status.size;
    entry.modified = status.modified;
}

// The order of the tests matters. A file that was not opened has no signature to judge, and a file
// without the signature is called no WAD even if it also ended early. An empty result means that
// the file was read to its end.
std::string errorOf(const WadAnalysis& analysis) {
    // An entry of an archive says why it cannot be read (encrypted, a bad CRC, ...).
    std::string archivePath, entryName;
    if (analysis.end == WalkEnd::NotOpened && splitArchiveEntryPath(analysis.hostPath, archivePath, entryName))
        return "cannot be opened: " + analysis.openFailure;
    if (analysis.end == WalkEnd::NotOpened) return "cannot be opened";
    if (!hasWadSignature(analysis)) return "not a WAD: it does not start with IWAD or PWAD";
    if (analysis.end == WalkEnd::ShortRead) return "short read: the file ends inside what its directory describes";
    return {};
}

// The starting point of every entry, so that one that fails early still has a path and a game to
// print.
ReportEntry unanalysed(const std::string& path) {
    ReportEntry entry;
    entry.path = path;
    entry.game = "DOOM ?";
    return entry;
}

// The file of the search record, in the current directory.
ReportEntry analysedRecord(const std::string& path, const FindRecord& record) {
    // The path only names the entry; the reading goes by record.name, so the caller must have
    // entered the file's directory and filled the record.
    ReportEntry entry = unanalysed(path);
    stampListed(entry, record.name);
    entry.analysis = analyseWadFileWithDetails(record.name);
    const GameFlags& games = entry.analysis.games;
    entry.game = trimmed(gameVerdictOf(games.doom1Possible, games.doom2Possible));
    entry.warp = games.warpLevel;
    entry.error = errorOf(entry.analysis);
    // Without the signature the details keep their defaults, and both kinds of output then leave
    // out the needs.
    if (hasWadSignature(entry.analysis)) entry.details = wadDetailsOf(entry.analysis);
    entry.text = readTextTitle(record.name);
    return entry;
}

ReportEntry analysedFile(const std::string& path) {
    FindRecord record;
    ReportEntry entry = unanalysed(path);
    // Entering the directory also fills the record that analysedRecord needs. On failure the
    // reason goes into entry.error, and the stamp is taken by the full path instead.
    if (!enterDirectoryOfFile(path, record, entry.error)) {
        stampUnlisted(entry);
        return entry;
    }
    return analysedRecord(path, record);
}

// A directory's WAD files, in the order of the listing; false when it
// cannot be listed.
bool analyseDirectory(const std::string& directory, const ReportSink& sink, const ReportShortcut& answeredElsewhere) {
    // The only way to return false, and it comes before anything is handed on, so reportEach can
    // add one error entry for the directory without doubling others.
    if (!enterDirectoryArgument(directory)) return false;
    FindRecord record;
    for (int status = findFirst(WAD_PATTERN, 0, &record); status == 0; status = findNext(&record)) {
        std::string path = hostPathOfDosPath(record.name);
        // Asked before the analysis, which is the costly part; an empty function counts as false
        // and lets every file through.
        if (answeredElsewhere && answeredElsewhere(path)) continue;
        ReportEntry entry = analysedRecord(path, record);
        sink(entry);
    }
    // A zip that cannot be read holds WADs no search finds: it is said, with why.
    std::string here = hostPathOfCurrentDirectory();
    for (const auto& [name, reason] : unreadableArchivesHere()) {
        ReportEntry entry = unanalysed(joinHostPath(here, name));
        stampUnlisted(entry);
        entry.error = reason;
        sink(entry);
    }
    return true;
}

// The place of a level in game order: E1M1 to E3M9, then MAP01 to MAP32.
int levelOrder(const std::string& level) {
    // E2M3 gets 1 * 9 + 2 = 11 and E3M9 gets 26, so MAP01 follows at 27 and MAP32 ends at 58.
    // levelRanges sorts by these numbers and finds runs by their steps of one.
    LevelName name = parseLevelName(level);
    if (name.game == 1) return (name.episode - 1) * 9 + (name.map - 1);
    return 27 + name.map - 1;
}

// The columns a field takes on a terminal: one for each UTF-8 character
// (the fields are escaped, so every byte that is no UTF-8 is already \xNN).
size_t displayedWidth(const std::string& text) {
    size_t width = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is two bytes but
    // one column.
    for (unsigned char byte : text) width += (byte & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::string yesOrNo(bool value) { return value ? "true" : "false"; }


std::string jsonStringOrNull(const std::string& text) { return text.empty() ? "null" : jsonString(text); }

// A complevel that is not known is written as null, so that a script does not take the marker
// NO_COMPLEVEL for a real level.
std::string jsonNeeds(const WadNeeds& needs) {
    return std::string("{\"family\":\"") + familyName(needs.family) + "\",\"complevel\":" +
           (needs.complevel == NO_COMPLEVEL ? "null" : std::to_string(needs.complevel)) +
           ",\"reason\":" + jsonStringOrNull(needs.reason) + "}";
}

// Each level once, as it first stands in the directory.
// The names missing of the level, or null where its game's IWAD is not here.
std::string jsonMissing(const ReportEntry& entry, const std::string& level) {
    // A level that was looked up and lacks nothing has an empty list here and gives [], which a
    // script can tell from null, the answer when no look-up was made.
    auto missing = entry.missing.find(level);
    if (missing == entry.missing.end()) return "null";
    std::string names;
    for (const std::string& name : missing->second) {
        if (!names.empty()) names += ',';
        names += jsonString(name);
    }
    return "[" + names + "]";
}

std::string jsonMaps(const ReportEntry& entry) {
    std::string maps;
    std::vector<std::string> listed;
    for (const LevelMap& map : entry.details.maps) {
        // A level name that comes again later in the directory is passed over, so the format
        // written is that of its first map.
        if (std::find(listed.begin(), listed.end(), map.level) != listed.end()) continue;
        listed.push_back(map.level);
        auto title = entry.details.levelTitles.find(map.level);
        bool named = title != entry.details.levelTitles.end();
        maps += std::string(maps.empty() ? "" : ",") + "{\"level\":" + jsonString(map.level) + ",\"format\":\"" +
                mapFormatName(map.format) + "\",\"name\":" + jsonStringOrNull(named ? title->second.name : "") +
                ",\"author\":" + jsonStringOrNull(named ? title->second.author : "") +
                ",\"missing\":" + jsonMissing(entry, map.level) + "}";
    }
    return "[" + maps + "]";
}

// Local time with its offset from UTC, so that the moment stays exact when the line is read in
// another time zone.
std::string isoLocalTime(time_t moment) {
    struct tm local {};
    localtime_r(&moment, &local);
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string stamp = text;
    if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":"); // +0100 as +01:00
    return stamp;
}

// The words are joined by commas without blanks, as in "graphics,music"; when there are none the
// column gets the dash.
std::string contentWords(const WadFindings& findings) {
    std::string words;
    auto add = [&](bool present, const char* word) {
        if (present) words += (words.empty() ? "" : ",") + std::string(word);
    };
    add(findings.newGraphic == 1, "graphics");
    add(findings.newSoundFx == 1, "sounds");
    add(findings.newMusic == 1, "music");
    add(findings.newDemo == 1, "demos");
    return words.empty() ? NO_VALUE : words;
}

} // namespace

// The directory is made absolute now because the report changes the current one later. Nothing is
// searched for yet.
IwadsHere iwadsHere() { return IwadsHere{absoluteHostPath(".")}; }

namespace {

void lookForTheIwads(IwadsHere& iwads) {
    if (iwads.looked) return;
    // Set before the search, so that an IWAD that is not found is not searched for again with
    // every file.
    iwads.looked = true;
    iwads.doom1 = iwadOfAnAddOnFrom(iwads.from, false);
    iwads.doom2 = iwadOfAnAddOnFrom(iwads.from, true);
    // The surfaces stay null for a game without an IWAD, which iwadOfLevel takes as no answer.
    if (!iwads.doom1.empty()) iwads.doom1Surfaces = std::make_shared<const WadSurfaces>(definedSurfacesOf(iwads.doom1));
    if (!iwads.doom2.empty()) iwads.doom2Surfaces = std::make_shared<const WadSurfaces>(definedSurfacesOf(iwads.doom2));
}

} // namespace

// One line for each game, DOOM 1 first: path, size, time of change and inode. A missing IWAD
// leaves its line empty, so the other keeps its place, and a path whose identity cannot be read
// stands alone.
std::string basisOf(IwadsHere& iwads) {
    lookForTheIwads(iwads);
    std::string basis;
    for (const std::string* path : {&iwads.doom1, &iwads.doom2}) {
        FileIdentity identity;
        basis += *path;
        if (!path->empty() && hostFileIdentity(*path, identity))
            basis += " " + std::to_string(identity.size) + " " + std::to_string(identity.modifiedNanoseconds) + " " +
                     std::to_string(identity.inode);
        basis += "\n";
    }
    return basis;
}

namespace {

// An IWAD that defines no textures or flats is no game's, and tells nothing.
const WadSurfaces* iwadOfLevel(const IwadsHere& iwads, const std::string& level) {
    // The level's name decides the game, so a file with levels of both is checked against both
    // IWADs. The pointer returned belongs to iwads and must not outlive it.
    const std::shared_ptr<const WadSurfaces>& surfaces =
        parseLevelName(level).game == 1 ? iwads.doom1Surfaces : iwads.doom2Surfaces;
    if (!surfaces || !surfaces->textureDefinitions || surfaces->flats.empty()) return nullptr;
    return surfaces.get();
}

void findMissingSurfaces(ReportEntry& entry, IwadsHere& iwads) {
    // A file without levels ends here, so a report on such files alone never searches for the
    // IWADs.
    if (!hasWadSignature(entry.analysis) || entry.analysis.levels.empty()) return;
    lookForTheIwads(iwads);
    const WadSurfaces& own = wadSurfacesOf(entry.analysis);
    // A name counts as missing only when neither the IWAD nor the file itself has it. Levels
    // without a usable IWAD get no entry in the map, and jsonMissing writes null for them.
    for (const LevelSurfaces& level : own.levels)
        if (const WadSurfaces* iwad = iwadOfLevel(iwads, level.level))
            entry.missing[level.level] = missingSurfaces(level, {iwad, &own});
}

} // namespace

void reportEach(const std::vector<std::string>& paths, const ReportSink& sink, const ReportWays& ways) {
    initDosLayerOnHostRoot();
    // When progress is not wanted the store stays without a database, and handOn then skips the
    // look-up.
    PlayStore store = ways.progress ? openPlayStoreIfThere() : PlayStore{};
    const ReportShortcut& answeredElsewhere = ways.answeredElsewhere;
    // Every entry passes through here, whichever way it was made. The sink comes last because it
    // may print the entry or move it away, so progress and missing names must be in it by then.
    ReportSink handOn = [&](ReportEntry& entry) {
        if (store.database) entry.progress = progressOf(store, storedFileAt(entry.path));
        if (ways.iwads) findMissingSurfaces(entry, *ways.iwads);
        sink(entry);
    };
    // Each directory is taken as it was first listed: the report changes
    // nothing, and asking again for every file would cost a stat each time.
    trustListings(true);
    for (const std::string& path : paths) {
        // An archive in which no WAD is found gives an empty list and goes on below as an ordinary
        // path, so it still gets an entry.
        std::vector<std::string> archived = isZipArchiveName(path) ? archiveWadPaths(path) : std::vector<std::string>{};
        ReportEntry entry;
        if (!archived.empty()) {
            // An archive stands for every WAD inside it.
            for (const std::string& wad : archived) {
                entry = analysedFile(wad);
                handOn(entry);
            }
            continue;
        }
        if (!hostPathStatus(path).isDirectory) {
            if (answeredElsewhere && answeredElsewhere(path)) continue;
            entry = analysedFile(path);
        } else if (analyseDirectory(path, handOn, answeredElsewhere)) {
            // analyseDirectory has handed on its entries itself, so the single handOn below must
            // not run.
            continue;
        } else {
            entry = unanalysed(path);
            entry.error = "a directory that cannot be listed";
        }
        handOn(entry);
    }
    // Ends the trust begun before the loop, so that later work in the same process sees changes on
    // the disk again.
    trustListings(false);
}

std::vector<ReportEntry> reportOn(const std::vector<std::string>& paths) {
    std::vector<ReportEntry> entries;
    // Moving the entry out is allowed because reportEach does not read it again after the sink. No
    // IWADs are given, so the entries' missing names stay empty.
    reportEach(paths, [&](ReportEntry& entry) { entries.push_back(std::move(entry)); });
    return entries;
}

void putLinePromptly(LinePacer& pacer, const std::string& line) {
    std::puts(line.c_str());
    int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (++pacer.lines > LINES_WRITTEN_AT_ONCE && now - pacer.lastFlushMs < LINE_FLUSH_MS) return;
    std::fflush(stdout);
    pacer.lastFlushMs = now;
}

int printJsonReportAsItGoes(const std::vector<std::string>& paths) {
    bool allRead = true;
    // Must come before reportEach, which leaves the directory the user started in.
    IwadsHere iwads = iwadsHere();
    LinePacer pacer;
    reportEach(
        paths,
        [&](ReportEntry& entry) {
            allRead = allRead && entry.error.empty();
            putLinePromptly(pacer, jsonLine(entry));
        },
        ReportWays{true, &iwads});
    return allRead ? 0 : 1;
}

// MAP01, MAP02, MAP03, MAP05 and MAP06 have the places 27, 28, 29, 31 and 32, so the first three
// form a run and the result is "MAP01-MAP03,MAP05,MAP06". E1M9 and E2M1 are neighbours too, so a
// range may cross episodes. Without levels the result is the dash.
std::string levelRanges(const std::vector<std::string>& levels) {
    std::vector<std::string> sorted = levels;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return levelOrder(a) < levelOrder(b); });
    std::string text;
    for (size_t first = 0; first < sorted.size();) {
        size_t last = first;
        while (last + 1 < sorted.size() && levelOrder(sorted[last + 1]) == levelOrder(sorted[last]) + 1) ++last;
        if (!text.empty()) text += ',';
        if (last - first + 1 >= SHORTEST_RANGE) {
            text += sorted[first] + "-" + sorted[last];
        } else {
            for (size_t i = first; i <= last; ++i) text += (i == first ? "" : ",") + sorted[i];
        }
        first = last + 1;
    }
    return text.empty() ? NO_VALUE : text;
}

// The first ten fields stand in the order of the header in printReport, and a dash fills each that
// has nothing to say, so the columns stay in place. An error or a note on partial reading follows
// them without a heading; a change here needs the same change there.
std::vector<std::string> plainFields(const ReportEntry& entry) {
    const WadFindings& findings = entry.analysis.findings;
    auto count = [](const char* label, uint32_t value) {
        return value > 0 ? std::string(label) + " " + std::to_string(value) : std::string(NO_VALUE);
    };
    std::vector<std::string> fields{escapedForTerminal(entry.path),
                                    entry.game,
                                    !hasWadSignature(entry.analysis) ? NO_VALUE : familyName(entry.details.needs.family),
                                    entry.warp.empty() ? NO_VALUE : entry.warp,
                                    levelRanges(entry.analysis.levels),
                                    findings.singlePlayer == 1 ? "single" : NO_VALUE,
                                    count("coop", findings.coopPlayers),
                                    count("dm", entry.details.deathmatchStarts),
                                    findings.difficultyUsed == 1 ? "skill" : NO_VALUE,
                                    contentWords(findings)};
    if (!entry.error.empty()) fields.push_back("error: " + entry.error);
    if (!entry.analysis.partlyRead.empty()) fields.push_back("partly read: " + escapedForTerminal(entry.analysis.partlyRead));
    return fields;
}

namespace {

// Writes null for a figure the store does not know, so that it is not read as a real count.
std::string jsonFigure(int64_t figure) { return figure == UNKNOWN_FIGURE ? "null" : std::to_string(figure); }

// The levels finished with the file, each with its best figures and
// whether the file has it; null when nothing is known.
std::string jsonProgress(const ReportEntry& entry) {
    if (entry.progress.empty()) return "null";
    std::string levels;
    // Counts only the levels the file has, so that "finished" cannot be inflated by others. If
    // MAP01 and MAP31 were finished and the file has MAP01 and MAP02, it says 1 of 2, while the
    // list below still shows both finished levels, MAP31 with in_file false.
    size_t ofTheFile = 0;
    for (const LevelProgress& level : entry.progress) {
        bool inFile = std::find(entry.analysis.levels.begin(), entry.analysis.levels.end(), level.level) !=
                      entry.analysis.levels.end();
        ofTheFile += inFile ? 1 : 0;
        levels += std::string(levels.empty() ? "" : ",") + "{\"level\":" + jsonString(level.level) +
                  ",\"in_file\":" + yesOrNo(inFile) + ",\"times_finished\":" + std::to_string(level.finished) +
                  ",\"best_time\":" + (level.bestCentiseconds < 0 ? "null" : jsonString(portTimeText(level.bestCentiseconds))) +
                  ",\"best_centiseconds\":" + jsonFigure(level.bestCentiseconds) +
                  ",\"best_kills\":" + jsonFigure(level.bestKills) + ",\"kills_total\":" + jsonFigure(level.killsTotal) +
                  ",\"best_items\":" + jsonFigure(level.bestItems) + ",\"items_total\":" + jsonFigure(level.itemsTotal) +
                  ",\"best_secrets\":" + jsonFigure(level.bestSecrets) +
                  ",\"secrets_total\":" + jsonFigure(level.secretsTotal) + ",\"secret_exit\":" + yesOrNo(level.secretExit) +
                  ",\"skill\":" + (level.skill == 0 ? "null" : std::to_string(level.skill)) +
                  ",\"port\":" + jsonStringOrNull(level.port) + ",\"iwad\":" + jsonStringOrNull(level.iwad) +
                  ",\"last_finished\":" + jsonString(isoLocalTime(static_cast<time_t>(level.lastFinishedAt))) + "}";
    }
    return "{\"finished\":" + std::to_string(ofTheFile) + ",\"of\":" + std::to_string(entry.analysis.levels.size()) +
           ",\"levels\":[" + levels + "]}";
}

} // namespace

// Builds one object on one line. Names and titles go through jsonString, which escapes line
// breaks, so a script can read the output line by line. What is not known is null, not an empty
// text.
std::string jsonLine(const ReportEntry& entry) {
    const WadFindings& findings = entry.analysis.findings;
    std::string levels;
    for (const std::string& level : entry.analysis.levels) {
        if (!levels.empty()) levels += ',';
        levels += jsonString(level);
    }
    return "{\"path\":" + jsonString(entry.path) +
           ",\"size\":" + (entry.stamped ? std::to_string(entry.size) : "null") +
           ",\"modified\":" + (entry.stamped ? jsonString(isoLocalTime(entry.modified)) : "null") +
           ",\"game\":" + jsonString(entry.game) + ",\"warp\":" + (entry.warp.empty() ? "null" : jsonString(entry.warp)) +
           ",\"levels\":[" + levels + "]" + ",\"single_player\":" + yesOrNo(findings.singlePlayer == 1) +
           ",\"coop_players\":" + std::to_string(findings.coopPlayers) +
           ",\"deathmatch_starts\":" + std::to_string(entry.details.deathmatchStarts) +
           ",\"skill\":" + yesOrNo(findings.difficultyUsed == 1) + ",\"graphics\":" + yesOrNo(findings.newGraphic == 1) +
           ",\"sounds\":" + yesOrNo(findings.newSoundFx == 1) + ",\"music\":" + yesOrNo(findings.newMusic == 1) +
           ",\"demos\":" + yesOrNo(findings.newDemo == 1) +
           ",\"error\":" + jsonStringOrNull(entry.error) + ",\"needs\":" + (!hasWadSignature(entry.analysis) ? "null" : jsonNeeds(entry.details.needs)) +
           ",\"maps\":" + jsonMaps(entry) + ",\"title\":" + jsonStringOrNull(entry.text.title) +
           ",\"author\":" + jsonStringOrNull(entry.text.author) + ",\"progress\":" + jsonProgress(entry) + "}";
}

// JSON lines go out at once, but plain rows are all kept until the last entry is in, since any of
// them can widen a column.
int printReport(const std::vector<ReportEntry>& entries, bool json, bool header) {
    bool allRead = true;
    std::vector<std::vector<std::string>> rows;
    std::vector<size_t> widths;
    if (header && !json)
        rows.push_back({"PATH", "GAME", "NEEDS", "WARP", "LEVELS", "SINGLE", "COOP", "DM", "SKILL", "CONTENT"});
    // Only the header can be in rows at this point; its fields set the least widths.
    for (const std::vector<std::string>& row : rows)
        for (const std::string& field : row) widths.push_back(displayedWidth(field));
    for (const ReportEntry& entry : entries) {
        allRead = allRead && entry.error.empty();
        if (json) {
            std::puts(jsonLine(entry).c_str());
            continue;
        }
        rows.push_back(plainFields(entry));
        for (size_t i = 0; i < rows.back().size(); ++i) {
            // A row with an error or a note has more fields than the header, so the widths grow as
            // needed.
            if (widths.size() <= i) widths.push_back(0);
            widths[i] = std::max(widths[i], displayedWidth(rows.back()[i]));
        }
    }
    for (const std::vector<std::string>& row : rows) {
        std::string line;
        // Padding counts displayed columns, not bytes: in a column 8 wide, a field of 5 gets 8 - 5
        // + 2 = 5 blanks. The last field gets none, so lines do not end in blanks.
        for (size_t i = 0; i < row.size(); ++i)
            line += i + 1 == row.size() ? row[i] : row[i] + std::string(widths[i] - displayedWidth(row[i]) + 2, ' ');
        std::puts(line.c_str());
    }
    return allRead ? 0 : 1;
}

// Goes through the text one character at a time, i moving by the character's length in bytes.
// Quotes, backslashes and controls are escaped; other valid characters are copied whole as UTF-8.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    char escape[8];
    for (size_t i = 0, length = 1; i < text.size(); i += length) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        char32_t character = 0;
        if (utf8CharacterAt(std::string_view(text).substr(i), character, length) != Utf8Result::Character) {
            // A byte that is no UTF-8 is kept as a lone surrogate, as
            // Python's "surrogateescape" does, so that the name can be recovered.
            length = 1;
            std::snprintf(escape, sizeof(escape), "\\udc%02x", byte);
            out += escape;
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) {
            // Controls, C1 ones included, never reach a terminal raw.
            std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(character));
            out += escape;
        } else {
            // Copies all the bytes of the character, so a longer one is not split.
            out.append(text, i, length);
        }
    }
    return out + "\"";
}
