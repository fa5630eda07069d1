// A search over 20,000 and over 100,000 indexed files, as each character
// typed on the search screen sends it, beside the same FTS5 query run alone.
#include "kerdal_harness.h"
#include "store/collection_index.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>

namespace {

constexpr int INDEXED_FILES = 20000;
constexpr int MANY_INDEXED_FILES = 100000;
constexpr const char* WORDS[] = {"blue", "red", "sky", "hangar", "base", "tech", "hell", "gate", "keep", "tower"};

// Static, so that the directory and the indexes in it last for all the benchmarks of the run.
TempTree& searchTree() {
    static TempTree tree;
    return tree;
}

// The index of that many files, made once: a title and level names of a
// few words for each file.
template <int FILES>
std::string indexPath() {
    // Each value of FILES has its own static path, so the small and the large index are each built
    // once.
    static std::string path;
    if (!path.empty()) return path;
    path = searchTree().path("index" + std::to_string(FILES) + ".sqlite");
    // openCollectionIndex takes no path, so the variable has to be set before the call.
    setenv("KERDAL_INDEX", path.c_str(), 1);
    CollectionIndex index = openCollectionIndex();
    setenv("KERDAL_INDEX", "", 1);
    beginIndexing(index);
    for (int i = 0; i < FILES; ++i) {
        IndexedFile file;
        // A hundred files share a directory: file 250 is /wads/f2/W250.WAD.
        file.path = "/wads/f" + std::to_string(i / 100) + "/W" + std::to_string(i) + ".WAD";
        file.name = "W" + std::to_string(i) + ".WAD";
        // The divisions vary the words between files. File 12 gets the title "sky red 12" and the
        // levels "MAP01 red MAP02 base".
        file.title = std::string(WORDS[i % 10]) + " " + WORDS[(i / 10) % 10] + " " + std::to_string(i);
        file.author = "Author " + std::to_string(i % 300);
        file.levels = "MAP01 " + std::string(WORDS[(i / 7) % 10]) + " MAP02 " + WORDS[(i / 3) % 10];
        file.levelCount = 2;
        file.report = "{}";
        putIndexed(index, file);
    }
    commitIndexing(index);
    return path;
}

template <int FILES>
void searchIndexed(benchmark::State& state) {
    // indexPath runs first, as an argument, and sets the variable itself when it builds the index;
    // this setenv comes after and decides what is opened.
    setenv("KERDAL_INDEX", indexPath<FILES>().c_str(), 1);
    CollectionIndex index = openCollectionIndex();
    // The benchmarks of the screen that run after this one keep no index.
    setenv("KERDAL_INDEX", "", 1);
    // "sky hang" is a search caught halfway through typing "sky hangar".
    for (auto _ : state) benchmark::DoNotOptimize(searchIndex(index, "sky hang", 20));
}

template <int FILES>
void searchQueryAlone(benchmark::State& state) {
    sqlite3* database = nullptr;
    // If this benchmark runs first or alone, indexPath builds the index here, outside the timed
    // loop.
    sqlite3_open_v2(indexPath<FILES>().c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // The star after a quoted word asks FTS5 for a prefix, so "hang"* finds hangar. bm25 gives
    // better matches lower values, so ascending order puts the best first.
    sqlite3_prepare_v2(database,
                       "SELECT f.path FROM file_words w JOIN files f ON f.id = w.rowid WHERE file_words MATCH "
                       "'\"sky\"* \"hang\"*' ORDER BY bm25(file_words) LIMIT 20",
                       -1, &statement, nullptr);
    for (auto _ : state) {
        // The statement is prepared once and rewound in each round, so the time holds the running
        // of the query and not its parsing.
        sqlite3_reset(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
    }
    // The statement goes first: sqlite3_close refuses to close a database that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

void BM_SearchTwentyThousandIndexed(benchmark::State& state) { searchIndexed<INDEXED_FILES>(state); }
void BM_SearchQueryAlone(benchmark::State& state) { searchQueryAlone<INDEXED_FILES>(state); }
void BM_SearchHundredThousandIndexed(benchmark::State& state) { searchIndexed<MANY_INDEXED_FILES>(state); }
void BM_SearchQueryAloneHundredThousand(benchmark::State& state) { searchQueryAlone<MANY_INDEXED_FILES>(state); }

} // namespace

BENCHMARK(BM_SearchTwentyThousandIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchQueryAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchHundredThousandIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchQueryAloneHundredThousand)->Unit(benchmark::kMillisecond);
