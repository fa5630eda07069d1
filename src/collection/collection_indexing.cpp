/*
 * Keeps an index of analysed files in step with directories on disk, and answers searches and JSON
 * reports from it. indexCollection compares a walk of each directory with the rows held, drops the
 * rows of files that are gone or different, and reads the files that need it, here or split among
 * workers. Workers hand their rows back as packed strings, so packing and unpacking must agree on
 * the fields and their order. Writing runs between beginIndexing and commitIndexing, with
 * commitNowAndThen closing and reopening the transaction on the way. printInfoByTheIndex prints a
 * kept line where it can, and stores what it had to analyse afresh.
 */
#include "collection/collection_indexing.h"

#include "platform/archive/zip_archive.h"
#include "platform/host/host_files.h"
#include "platform/host/host_workers.h"
#include "platform/host/host_programs.h"
#include "platform/text/escaped_text.h"
#include "games/source_ports.h"
#include "platform/dos/dos.h"
#include "platform/text/split_text.h"
#include "report/wad_report.h"
#include "store/play_store.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <map>
#include <set>

namespace {

// WADs, the zips whose WADs are listed as entries, and pk3s, each an entry.
const std::vector<std::string> INDEXED_SUFFIXES = {".wad", ".zip", ".pk3"};
// So many files a transaction: an interrupted run keeps what it did.
constexpr size_t FILES_PER_COMMIT = 500;
constexpr char WORKERS_VARIABLE[] = "KERDAL_INDEX_WORKERS";
constexpr int DEFAULT_WORKERS = 4;
constexpr size_t FILES_PER_SHARE = 256;
constexpr double PROGRESS_EVERY_SECONDS = 0.1;
constexpr size_t NEEDS_FIELD = 2; // of the report's plain fields

// Commas go in from the right, so an insertion never shifts a position still to come: 1234567 gets
// one at 4, then at 1, and becomes 1,234,567. With three digits or fewer the loop does not run.
std::string withThousands(size_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// What the index keeps of an analysed file.
IndexedFile indexedOf(ReportEntry& entry, const WalkedFile& walked) {
    IndexedFile file;
    file.path = entry.path;
    // Size, time and inode come from the walked file, not from the entry: the rows of all WADs in
    // one zip carry the zip's identity, and are found stale together when the zip changes.
    file.size = walked.size;
    file.modified = walked.modifiedNanoseconds;
    file.inode = walked.inode;
    // With no slash in the path, rfind gives npos, and npos + 1 wraps to 0, so the whole path is
    // the name.
    file.name = entry.path.substr(entry.path.rfind('/') + 1);
    file.title = entry.text.title;
    file.author = entry.text.author;
    std::vector<std::string> fields = plainFields(entry);
    file.needs = fields.size() > NEEDS_FIELD ? fields[NEEDS_FIELD] : std::string();
    file.levels = levelsWithNames(entry.analysis.levels, entry.details);
    file.levelCount = static_cast<int>(entry.analysis.levels.size());
    file.report = jsonLine(entry);
    return file;
}

// The file on disk a row stands for: the zip of a WAD inside one.
std::string containerOf(const std::string& path) {
    std::string archivePath, entryName;
    return splitArchiveEntryPath(path, archivePath, entryName) ? archivePath : path;
}

// Any difference counts, not just a newer time: a file replaced by an older copy is read again
// too.
bool sameIdentity(const IndexedFile& row, const WalkedFile& file) {
    return row.size == file.size && row.modified == file.modifiedNanoseconds && row.inode == file.inode;
}

// A file as a worker hands it back: its fields, each its length and bytes.
void packField(std::string& packed, const std::string& field) {
    // The length in front lets a field hold colons, line breaks or anything else without escaping:
    // "a:b" is packed as "3:a:b", and an empty field as "0:".
    packed += std::to_string(field.size()) + ":" + field;
}

// Seven texts, then five numbers, with nothing between files. unpackFile reads by position alone,
// so a field added or moved here must be added or moved there as well.
std::string packedFile(const IndexedFile& file, bool unreadable) {
    std::string packed;
    for (const std::string* field : {&file.path, &file.name, &file.title, &file.author, &file.needs, &file.levels, &file.report})
        packField(packed, *field);
    // A time before 1970 is negative; the cast wraps it to a large unsigned number, and unpackFile
    // casts it back to the same value.
    for (uint64_t number : {file.size, static_cast<uint64_t>(file.modified), file.inode, static_cast<uint64_t>(file.levelCount),
                            static_cast<uint64_t>(unreadable)})
        packField(packed, std::to_string(number));
    return packed;
}

// Moves at past the field only on success. At the end of the string no colon is found, which is
// how a reader learns that there is nothing more.
bool unpackField(const std::string& packed, size_t& at, std::string& field) {
    size_t colon = packed.find(':', at);
    if (colon == std::string::npos) return false;
    // strtoull stops at the colon, so only the digits of the length are read.
    size_t length = std::strtoull(packed.c_str() + at, nullptr, 10);
    // Compared by subtraction, as adding a huge length to the position could overflow and pass the
    // test. The colon lies inside the string, so the right side cannot go below zero.
    if (length > packed.size() - colon - 1) return false;
    field = packed.substr(colon + 1, length);
    at = colon + 1 + length;
    return true;
}

// False means the end of the string or a field cut short; file may then be partly overwritten and
// must not be used. On success every field that packedFile wrote has been replaced, so a caller
// can reuse one IndexedFile from call to call.
bool unpackFile(const std::string& packed, size_t& at, IndexedFile& file, bool& unreadable) {
    std::string numbers[5];
    for (std::string* field : {&file.path, &file.name, &file.title, &file.author, &file.needs, &file.levels, &file.report})
        if (!unpackField(packed, at, *field)) return false;
    for (std::string& number : numbers)
        if (!unpackField(packed, at, number)) return false;
    file.size = std::strtoull(numbers[0].c_str(), nullptr, 10);
    file.modified = static_cast<int64_t>(std::strtoull(numbers[1].c_str(), nullptr, 10));
    file.inode = std::strtoull(numbers[2].c_str(), nullptr, 10);
    file.levelCount = static_cast<int>(std::strtoull(numbers[3].c_str(), nullptr, 10));
    unreadable = numbers[4] == "1";
    return true;
}

// Commits the files kept so far once there are FILES_PER_COMMIT of them.
void commitNowAndThen(CollectionIndex& index, size_t& sinceCommit) {
    // Needs a transaction already open, and leaves one open whether or not it commits; the caller
    // still has to end with commitIndexing.
    if (++sinceCommit < FILES_PER_COMMIT) return;
    commitIndexing(index);
    beginIndexing(index);
    sinceCommit = 0;
}

// One run's progress line. The rate is counted from started, while last is the time of the latest
// drawing and holds back the next.
struct Progress {
    bool shown;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last = started;
};

void showProgress(Progress& progress, size_t done, size_t total, const std::string& folder) {
    if (!progress.shown) return;
    auto now = std::chrono::steady_clock::now();
    // The last file is drawn however soon it comes, so the count does not stop short of the total.
    if (std::chrono::duration<double>(now - progress.last).count() < PROGRESS_EVERY_SECONDS && done != total) return;
    progress.last = now;
    double seconds = std::chrono::duration<double>(now - progress.started).count();
    std::string shownFolder = escapedForTerminal(folder);
    // Keeps the end of a long folder name, its most telling part: of 50 characters the last 37
    // remain, 40 with the dots.
    if (shownFolder.size() > 40) shownFolder = "..." + shownFolder.substr(shownFolder.size() - 37);
    // The carriage return and the erase sequence draw each state over the one before, so a shorter
    // line leaves no remains of a longer one.
    std::printf("\r\033[K%s of %s files, %.0f files/s, %s", withThousands(done).c_str(), withThousands(total).c_str(),
                seconds > 0 ? static_cast<double>(done) / seconds : 0.0, shownFolder.c_str());
    // There is no newline to push the line out, so it is flushed by hand.
    std::fflush(stdout);
}

constexpr char PLAYS_HERE[] = "plays:here";
// A family no file is of: plays:here with no port installed matches nothing.
constexpr char NO_FAMILY[] = "family:none";

// The families that at least one installed port plays, as search words. Several ports may play the
// same family, hence addOnce.
std::vector<std::string> familiesPlayedHere() {
    std::vector<std::string> families;
    for (const char* name : PORT_SEARCH_ORDER) {
        std::optional<std::string> path = findHostProgram(name);
        if (!path) continue;
        std::string program = programNameOf(*path);
        for (size_t family = 0; family < PORT_FAMILY_COUNT; ++family) {
            std::string word = std::string("family:") + familyName(static_cast<PortFamily>(family));
            if (portPlays(program, static_cast<PortFamily>(family))) addOnce(families, word);
        }
    }
    return families;
}

} // namespace

// Only a word that is exactly plays:here is replaced; the others pass through as they are, joined
// by single spaces whatever blanks stood between them.
std::string withThePortsHere(const std::string& words) {
    std::string expanded;
    for (const std::string& word : splitAt(words, " \t", EmptyParts::Drop)) {
        std::string given = word;
        if (word == PLAYS_HERE) {
            given.clear();
            for (const std::string& family : familiesPlayedHere()) given += (given.empty() ? "" : " ") + family;
            // Were the word just dropped, a search for plays:here alone would become an empty
            // search instead of one that finds nothing.
            if (given.empty()) given = NO_FAMILY;
        }
        expanded += (expanded.empty() ? "" : " ") + given;
    }
    return expanded;
}

// Each directory goes through the same steps: walk it, drop the rows that no longer hold, work out
// what to read, read it, commit. Counts add up over all directories in one summary.
IndexSummary indexCollection(CollectionIndex& index, const std::vector<std::string>& directories, bool onTerminal,
                             int workers) {
    IndexSummary summary;
    auto started = std::chrono::steady_clock::now();
    Progress progress{onTerminal};
    IwadsHere iwads = iwadsHere();
    summary.iwadsChanged = !holdsTheBasis(index, basisOf(iwads));
    for (const std::string& given : directories) {
        // Trailing slashes are taken off so that the directory has one spelling for the walk and
        // for the rows looked up below it; the root keeps its single slash.
        std::string directory = absoluteHostPath(given);
        while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
        std::map<std::string, WalkedFile> walked;
        walkFilesBelow(directory, INDEXED_SUFFIXES, [&](const WalkedFile& file) { walked[file.path] = file; },
                       summary.unreadable);
        summary.files += walked.size();
        // What the index holds, by the file on disk: a zip holds a row for each WAD in it.
        std::map<std::string, std::vector<IndexedFile>> known;
        // Grouped by containerOf, so that the rows of a zip can be set against the one file the
        // walk found.
        for (IndexedFile& file : indexedBelow(index, directory)) known[containerOf(file.path)].push_back(std::move(file));
        beginIndexing(index);
        std::set<std::string> toRead;
        for (const auto& [path, rows] : known) {
            auto file = walked.find(path);
            // All rows of a container must match. If a single row of a zip is stale or has an
            // empty report, all its rows are dropped and the zip is read again.
            bool asIs = file != walked.end() && std::all_of(rows.begin(), rows.end(), [&](const IndexedFile& row) {
                            return sameIdentity(row, file->second) && !row.report.empty();
                        });
            if (asIs) continue;
            // Gone, or changed: what it held is read again.
            for (const IndexedFile& row : rows) dropIndexed(index, row.path);
            if (file == walked.end()) ++summary.gone;
        }
        // A walked file without rows is new and is read. The same test as above picks the changed
        // ones, whose rows have just been dropped.
        for (const auto& [path, file] : walked) {
            auto kept = known.find(path);
            bool asIs = kept != known.end() && std::all_of(kept->second.begin(), kept->second.end(), [&](const IndexedFile& row) {
                            return sameIdentity(row, file) && !row.report.empty();
                        });
            if (!asIs) toRead.insert(path);
        }
        // Each folder is listed once, and only its files to read are read:
        // a file named alone would have its folder listed again.
        std::set<std::string> folders;
        for (const std::string& path : toRead) folders.insert(path.substr(0, path.rfind('/')));
        // Files that are up to date count as done from the start: with 1,000 walked and 10 to
        // read, the progress begins at 990.
        size_t done = walked.size() - toRead.size();
        size_t sinceCommit = 0;
        // Containers already counted, so that a zip with five WADs adds one to the summary and to
        // the progress, not five.
        std::set<std::string> counted;
        // Called for each row, not each file: every WAD of a zip must be stored before the check
        // on counted returns early.
        auto keep = [&](const IndexedFile& file, bool unreadable) {
            std::string container = containerOf(file.path);
            if (unreadable) ++summary.unreadable;
            putIndexed(index, file, false);
            commitNowAndThen(index, sinceCommit);
            if (!counted.insert(container).second) return;
            (known.count(container) != 0 ? summary.changed : summary.added) += 1;
            showProgress(progress, ++done, walked.size(), container.substr(0, container.rfind('/')));
        };
        // What the folders' files to read (of those given) are, as the index keeps them.
        auto readFolders = [&](const std::vector<std::string>& some, const std::set<std::string>& files,
                               const std::function<void(const IndexedFile&, bool)>& each) {
            reportEach(
                some,
                [&](ReportEntry& entry) {
                    std::string container = containerOf(entry.path);
                    auto file = walked.find(container);
                    // Entries of files that were not asked for are passed over, which keeps
                    // up-to-date neighbours in the same folder from being stored again.
                    if (file == walked.end() || files.count(container) == 0) return;
                    // The identity stored is the one from the walk, before the reading. If the
                    // file changes in between, the next run sees a difference and reads it again.
                    each(indexedOf(entry, file->second), !entry.error.empty());
                },
                ReportWays{false, &iwads, [&](const std::string& path) { return files.count(containerOf(path)) == 0; }});
        };
        // For the workers, a folder's files in shares of a few hundred: one
        // large folder keeps them all busy, and each share lists its folder
        // once more.
        std::vector<std::pair<std::string, std::set<std::string>>> shares;
        // A new share begins when the folder changes or the share is full: 600 files in a row from
        // one folder make shares of 256, 256 and 88. Paths are sorted whole, so a subfolder can
        // fall between two files of its parent, which then has a share on either side.
        for (const std::string& path : toRead) {
            std::string folder = path.substr(0, path.rfind('/'));
            if (shares.empty() || shares.back().first != folder || shares.back().second.size() >= FILES_PER_SHARE)
                shares.push_back({folder, {}});
            shares.back().second.insert(path);
        }
        // With one worker or one share there is nothing to split. If shared ends up false, the
        // plain reading below does all the work.
        bool shared = workers > 1 && shares.size() > 1 &&
                      shareAmongWorkers(
                          shares.size(), workers,
                          [&](size_t share) {
                              std::string packed;
                              // This side only packs what it reads; the rows reach the index
                              // through keep, in the callback that takes the packed string.
                              readFolders({shares[share].first}, shares[share].second,
                                          [&](const IndexedFile& file, bool unreadable) { packed += packedFile(file, unreadable); });
                              return packed;
                          },
                          [&](size_t, const std::string& packed) {
                              IndexedFile file;
                              bool unreadable = false;
                              // There is no count of files in front: the loop runs until
                              // unpackFile finds nothing more, and an empty string gives no rows.
                              for (size_t at = 0; unpackFile(packed, at, file, unreadable);) keep(file, unreadable);
                          });
        if (!shared) readFolders({folders.begin(), folders.end()}, toRead, keep);
        // Closes the transaction left open by beginIndexing or by the latest commitNowAndThen, so
        // each directory is committed before the next is walked.
        commitIndexing(index);
    }
    if (progress.shown) std::printf("\r\033[K");
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return summary;
}

// Gives, for example, "1,234 files: 10 new, 2 changed, 0 gone, 1 unreadable, 3.4 s".
std::string summaryLine(const IndexSummary& summary) {
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.1f s", summary.seconds);
    return withThousands(summary.files) + " files: " + withThousands(summary.added) + " new, " +
           withThousands(summary.changed) + " changed, " + withThousands(summary.gone) + " gone, " +
           withThousands(summary.unreadable) + " unreadable, " + seconds;
}

// A number above zero in the variable wins, up to MOST_WORKERS, even beyond the processors there
// are. Unset, zero, negative or not a number falls back to the processors, at most four: 2
// processors give 2 workers, 16 give 4.
int indexWorkers() {
    std::string given = environmentValue(WORKERS_VARIABLE);
    int asked = given.empty() ? 0 : std::atoi(given.c_str());
    if (asked > 0) return std::min(asked, MOST_WORKERS);
    return std::min(processorsAvailable(), DEFAULT_WORKERS);
}

// Returns 1 only when there is no index to write to. Unreadable files show in the summary and
// leave the status at 0.
int runIndex(const std::vector<std::string>& directories) {
    CollectionIndex index = openCollectionIndex();
    if (!index.note.empty()) std::fprintf(stderr, "kerdal: %s\n", index.note.c_str());
    if (index.database == nullptr) {
        if (index.note.empty()) std::fprintf(stderr, "kerdal: no index: KERDAL_INDEX is empty\n");
        return 1;
    }
    bool onTerminal = outputIsTerminal();
    IndexSummary summary = indexCollection(index, directories, onTerminal, indexWorkers());
    if (summary.iwadsChanged) std::fprintf(stderr, "kerdal: the IWADs here changed; every file is read again\n");
    if (onTerminal) std::puts(summaryLine(summary).c_str());
    return 0;
}

// Each path is offered to kept first; what it turns down is analysed, printed and, where possible,
// stored for the next time. Returns 1 if any file analysed here had an error.
int printInfoByTheIndex(const std::vector<std::string>& paths) {
    CollectionIndex index = openCollectionIndex();
    PlayStore store = openPlayStoreIfThere();
    bool allRead = true;
    IwadsHere iwads = iwadsHere();
    // Without an index nothing kept can be wrong: the IWADs are looked for only when a level needs them.
    if (index.database) holdsTheBasis(index, basisOf(iwads));
    LinePacer pacer;
    auto identityOf = [](const std::string& path, IndexedFile& identity) {
        FileIdentity file;
        if (!hostFileIdentity(path, file)) return false;
        identity.path = path;
        identity.size = file.size;
        identity.modified = file.modifiedNanoseconds;
        identity.inode = file.inode;
        return true;
    };
    // Only a line of a file read to its end, kept under the very path the
    // report names it by, stands for a fresh analysis.
    ReportShortcut kept = [&](const std::string& path) {
        // Returning true means the line has been printed and the file needs no analysis; every
        // doubt returns false.
        IndexedFile identity;
        if (index.database == nullptr || path.empty() || path[0] != '/' || !identityOf(path, identity)) return false;
        std::string report = indexedReportOf(index, identity);
        // rfind from position 0 tests only the start of the line. An empty report, as for a file
        // not in the index, fails here too.
        if (report.rfind("{\"path\":" + jsonString(path) + ",", 0) != 0 || report.find(",\"error\":null,") == std::string::npos)
            return false;
        // Stored lines are made without play progress, so a file that has some must be analysed
        // for its line to show it.
        if (store.database && !progressOf(store, storedFileAt(path)).empty()) return false;
        putLinePromptly(pacer, report);
        return true;
    };
    size_t sinceCommit = 0;
    beginIndexing(index);
    reportEach(
        paths,
        [&](ReportEntry& entry) {
            allRead = allRead && entry.error.empty();
            putLinePromptly(pacer, jsonLine(entry));
            IndexedFile identity;
            // Only what kept could later use is stored: a file read without error, under an
            // absolute path, that can still be identified on disk.
            if (index.database == nullptr || !entry.error.empty() || entry.path.empty() || entry.path[0] != '/' ||
                !identityOf(entry.path, identity))
                return;
            // Progress is set aside while the row is made, because indexedOf writes the JSON line
            // from the entry; left in, it would be stored and go stale with further play. It is
            // put back afterwards.
            std::vector<LevelProgress> progress = std::move(entry.progress);
            entry.progress.clear();
            WalkedFile walked{entry.path, identity.size, identity.modified, identity.inode};
            putIndexed(index, indexedOf(entry, walked));
            entry.progress = std::move(progress);
            commitNowAndThen(index, sinceCommit);
        },
        ReportWays{true, &iwads, kept});
    commitIndexing(index);
    return allRead ? 0 : 1;
}

// Returns 0 only if something matched; no match and no index both give 1.
int runSearch(const std::string& words, bool json) {
    CollectionIndex index = openCollectionIndex();
    if (index.database == nullptr) {
        std::fprintf(stderr, "kerdal: no index%s\n", index.note.empty() ? " (kerdal --index DIR makes it)" : "");
        return 1;
    }
    std::vector<IndexedFile> matches = searchIndex(index, withThePortsHere(words));
    for (const IndexedFile& file : matches) {
        // A stored line is printed just as it was kept, without opening the file.
        if (json && !file.report.empty()) {
            std::puts(file.report.c_str());
            continue;
        }
        // The screen keeps no line: the file's is made now, as --info makes it.
        if (json) {
            printJsonReportAsItGoes({file.path});
            continue;
        }
        // An empty title or author becomes a dash, so each row keeps the same columns.
        std::string line = escapedForTerminal(file.path) + "  " + (file.title.empty() ? "-" : escapedForTerminal(file.title)) +
                           "  " + (file.author.empty() ? "-" : escapedForTerminal(file.author)) + "  " + file.needs + "  " +
                           std::to_string(file.levelCount) + (file.levelCount == 1 ? " level" : " levels");
        std::puts(line.c_str());
    }
    return matches.empty() ? 1 : 0;
}
