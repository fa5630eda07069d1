// WADs inside zip archives: the analysis of a deflated one beside
// inflating that entry alone, and the listing of a directory of a thousand
// zips beside reading their central directories alone, both by libzip.
#include "analysis/wad_walk.h"
#include "kerdal_harness.h"
#include "platform/archive/zip_archive.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "zip_fixture.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Times two pairs of benchmarks, each setting the program's own archive code beside a bare libzip
// loop over the same files. The zips are made on first use in one shared temporary tree, outside
// the timed loops, and their paths are kept in statics so that later calls reuse them. The first
// pair works on a single large entry, the second on a directory of many small archives. In each
// round the program's side first drops or outdates what earlier rounds may have left.
constexpr char FREEDOOM2[] = "/usr/share/games/doom/freedoom2.wad";
constexpr int ZIP_COUNT = 1000;

TempTree& archiveTree() {
    static TempTree tree;
    return tree;
}

// freedoom2.wad deflated in a zip, made once.
std::string deflatedFreedoom2() {
    static std::string path;
    // The path is set only after the zip is written, so a non-empty path means the file is there.
    if (!path.empty()) return path;
    std::ifstream in(FREEDOOM2, std::ios::binary);
    std::vector<uint8_t> wad((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    archiveTree().writeFile("one/freedoom2.zip", buildZip({{"freedoom2.wad", wad}}));
    path = archiveTree().path("one/freedoom2.zip");
    return path;
}

void BM_AnalyseDeflatedFreedoom2(benchmark::State& state) {
    // Checked before the zip is made: a missing WAD would read as no bytes, and a zip of an empty
    // entry would be kept for the whole run.
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    std::string archive = deflatedFreedoom2();
    resetTestRun();
    for (auto _ : state) {
        forgetArchiveEntries();
        // The entry is named as if the zip were a directory.
        benchmark::DoNotOptimize(analyseHostFile(archive + "/freedoom2.wad"));
    }
}

void BM_InflateFreedoom2Alone(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    std::string archive = deflatedFreedoom2();
    for (auto _ : state) {
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
        zip_stat_t stat;
        // The zip holds one entry, so index 0 is the WAD; its size is the inflated one, which lets
        // a single read take it whole.
        zip_stat_index(zip, 0, 0, &stat);
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, 0, 0);
        zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        zip_discard(zip);
        benchmark::DoNotOptimize(got);
    }
}

// A thousand zips of one small WAD and its text each.
std::string thousandZips() {
    static std::string path;
    if (!path.empty()) return path;
    std::vector<uint8_t> zip = buildZip({{"maps/level.wad", std::vector<uint8_t>(2000, 7)}, {"maps/level.txt", {'h', 'i'}}});
    for (int i = 0; i < ZIP_COUNT; ++i) archiveTree().writeFile("many/pack" + std::to_string(i) + ".zip", zip);
    path = archiveTree().path("many");
    return path;
}

// A new modification time makes the listing kept for the directory stale.
void touch(const std::string& directory, long& second) {
    // The braces are evaluated left to right, so both times get the raised value: from 1000, both
    // become 1001. The caller's counter moves too, so the next round differs again.
    struct timespec times[2] = {{++second, 0}, {second, 0}};
    utimensat(AT_FDCWD, directory.c_str(), times, 0);
}

void BM_ListThousandZips(benchmark::State& state) {
    std::string directory = thousandZips();
    resetTestRun();
    long second = 1000;
    for (auto _ : state) {
        touch(directory, second);
        benchmark::DoNotOptimize(listHostDirectory(directory));
    }
}

void BM_ReadThousandCentralDirectoriesAlone(benchmark::State& state) {
    std::string directory = thousandZips();
    long second = 1000;
    for (auto _ : state) {
        // Nothing here depends on the new time; it puts the same cost in this loop as in the one
        // it is compared with.
        touch(directory, second);
        DIR* listing = opendir(directory.c_str());
        uint64_t entries = 0;
        while (const dirent* entry = readdir(listing)) {
            if (entry->d_name[0] == '.') continue;
            int error = 0;
            zip_t* zip = zip_open((directory + "/" + entry->d_name).c_str(), ZIP_RDONLY, &error);
            if (zip == nullptr) continue;
            zip_int64_t count = zip_get_num_entries(zip, 0);
            for (zip_int64_t index = 0; index < count; ++index) {
                zip_stat_t stat;
                zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat);
                // Sizes come from the central directory, with nothing inflated: 2000 + 2 bytes a
                // zip, 2,002,000 in all.
                entries += stat.size;
            }
            zip_discard(zip);
        }
        closedir(listing);
        benchmark::DoNotOptimize(entries);
    }
}

} // namespace

BENCHMARK(BM_AnalyseDeflatedFreedoom2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateFreedoom2Alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListThousandZips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThousandCentralDirectoriesAlone)->Unit(benchmark::kMillisecond);
