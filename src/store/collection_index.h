// The index of a whole collection: every WAD below the folders indexed,
// with what its analysis found and its words for full-text search
// (SQLite's FTS5), in $XDG_CACHE_HOME/kerdal/index.sqlite, or where
// KERDAL_INDEX names (empty: no index). It is a cache: it can be deleted.
#pragma once
#include "store/sqlite_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using KeptStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct CollectionIndex {
    std::unique_ptr<sqlite3, StoreCloser> database;
    std::string path;
    std::string note; // what became of an index that could not be read, or empty
    // The two statements each file kept runs, prepared once; they go
    // before the database does.
    KeptStatement insertFile = {};
    KeptStatement insertWords = {};
};

// A file as the index keeps it: its identity, what the search matches and
// shows, and its whole --info --json line.
struct IndexedFile {
    std::string path;
    uint64_t size = 0;
    int64_t modified = 0; // nanoseconds since 1970
    uint64_t inode = 0;
    std::string name;   // the host file name
    std::string title;
    std::string author;
    std::string needs;  // the verdict as the report writes it
    std::string levels; // the level markers and names, blank-separated
    int levelCount = 0;
    std::string report; // the --info --json line; empty when the screen kept the file, which writes none
};

constexpr size_t SEARCH_MATCHES_MOST = 100;

CollectionIndex openCollectionIndex();
// Writes to the index wait only a moment for another process's, then give up.
void waitLittleForTheIndex(CollectionIndex& index);
// Whether the file stands in the index as it is now on disk.
bool isIndexedAsIs(CollectionIndex& index, const IndexedFile& identity);
// The --info --json line kept for the file, when it stands in the index as
// it is now; empty otherwise.
std::string indexedReportOf(CollectionIndex& index, const IndexedFile& identity);
// What the index holds of the file as it is now on disk, without its
// line: false when it holds nothing of it.
bool indexedSummaryOf(CollectionIndex& index, const IndexedFile& identity, IndexedFile& summary);
// Keeps the file, in place of what the index held of that path; a file
// the caller knows to be new is not looked for first.
void putIndexed(CollectionIndex& index, const IndexedFile& file, bool mayBeThere = true);
void dropIndexed(CollectionIndex& index, const std::string& path);
// What the idgames archive said of a file as it is now ("" for no upload
// of it), kept so that it is asked once.
bool archiveWordsKept(CollectionIndex& index, const IndexedFile& identity, std::string& said);
void keepArchiveWords(CollectionIndex& index, const IndexedFile& identity, const std::string& said);
// The kept lines name what the levels miss of the IWADs here: made with
// other IWADs (the basis, a text that changes with them), they are all
// dropped and the new basis kept. False when something was dropped.
bool holdsTheBasis(CollectionIndex& index, const std::string& basis);
// What the index holds below the directory: each file's path and
// identity, and in report a mark when a line is kept ("line"), else empty.
std::vector<IndexedFile> indexedBelow(CollectionIndex& index, const std::string& directory);
size_t indexedCount(CollectionIndex& index);
// Work done between these is kept whole or not at all.
void beginIndexing(CollectionIndex& index);
void commitIndexing(CollectionIndex& index);
// The files whose name, title, author or level names hold every word
// typed (a word matches from its start), best first; "author:" and
// "level:" before a word narrow it to that field. Whatever is typed is
// taken as plain words, never as query syntax.
std::vector<IndexedFile> searchIndex(CollectionIndex& index, const std::string& words, size_t most = SEARCH_MATCHES_MOST);
// The query of FTS5 that searchIndex sends for the words typed.
std::string ftsQueryOf(const std::string& words);
