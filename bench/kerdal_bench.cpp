// Speed of the analysis, the directory search and the page scan, each
// beside the cost of reading the same bytes or names once.
#include "panel/panel_analysis.h"
#include "analysis_fixture.h"
#include "filelist/page_scan.h"
#include "report/wad_report.h"
#include "state/file_page.h"
#include "kerdal_harness.h"
#include "platform/dos/dos.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char FREEDOOM2[] = "/usr/share/games/doom/freedoom2.wad";

TempTree& benchTree() {
    static TempTree tree;
    return tree;
}

// 65,535 lumps: 32 levels of 20,000 things each, the rest plain lumps.
void writeWorstCase() {
    static bool written = false;
    if (written) return;
    std::vector<WadLump> lumps;
    std::vector<Thing> things(20000, Thing{THING_SHOTGUN, 7});
    for (int map = 1; map <= 32; ++map) {
        char name[16];
        std::snprintf(name, sizeof(name), "MAP%02d", map);
        appendLumps(lumps, levelLumps(name, things));
    }
    while (lumps.size() < 65535) lumps.push_back({"ZZZZ", {}});
    benchTree().writeFile("c/WORST.WAD", buildWad(lumps));
    written = true;
}

void listFile(const std::string& directory, const char* dosBase) {
    startDosAt("C=" + directory, directory);
    FindRecord record;
    findFirst((std::string(dosBase) + ".WAD").c_str(), 0, &record);
    *std::strchr(record.name, '.') = '\0';
    testState().page.entries[0] = record;
    testState().page.entryCount = 1;
    testState().page.noWadFound = false;
}

void analyse(benchmark::State& state, const std::string& directory, const char* dosBase) {
    resetTestRun();
    listFile(directory, dosBase);
    // Each round is a new analysis, not the one kept for the unchanged file.
    for (auto _ : state) {
        testState().analyses = Analyses{};
        analyseWad(testState(), 0);
    }
}

// Reads the directory and every level's THINGS lump once, with plain reads.
void readOnce(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        int descriptor = open(path.c_str(), O_RDONLY);
        uint32_t header[3];
        if (pread(descriptor, header, 12, 0) != 12) state.SkipWithError("cannot read the header");
        std::vector<uint8_t> directory(static_cast<size_t>(header[1]) * 16);
        if (pread(descriptor, directory.data(), directory.size(), header[2]) < 0) state.SkipWithError("cannot read");
        size_t total = 0;
        for (size_t i = 0; i + 1 < header[1]; ++i) {
            const char* name = reinterpret_cast<const char*>(&directory[i * 16 + 8]);
            if (std::strncmp(name, "MAP", 3) != 0 && name[0] != 'E') continue;
            uint32_t position, size;
            std::memcpy(&position, &directory[(i + 1) * 16], 4);
            std::memcpy(&size, &directory[(i + 1) * 16 + 4], 4);
            std::vector<uint8_t> things(size);
            total += static_cast<size_t>(pread(descriptor, things.data(), size, position));
        }
        benchmark::DoNotOptimize(total);
        close(descriptor);
    }
}

void BM_AnalyseFreedoom2(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    analyse(state, "/usr/share/games/doom", "FREEDO~2");
}
void BM_ReadOnceFreedoom2(benchmark::State& state) { readOnce(state, FREEDOOM2); }
void BM_AnalyseWorstCase(benchmark::State& state) {
    writeWorstCase();
    analyse(state, benchTree().path("c"), "WORST");
}
void BM_ReadOnceWorstCase(benchmark::State& state) {
    writeWorstCase();
    readOnce(state, benchTree().path("c/WORST.WAD"));
}

// The fixed cost of one analysis: opening, the frame and the file lines.
void BM_AnalyseEmptyWad(benchmark::State& state) {
    benchTree().writeFile("c/EMPTY.WAD", buildWad({}));
    analyse(state, benchTree().path("c"), "EMPTY");
}

// Crafted files: 2,978 levels sharing one 30 MB THINGS lump; one level
// whose THINGS lump is nearly 4 GB; and 2,978 levels whose lumps all differ
// by one byte, so that no scan is saved and only the record budget holds.
constexpr uint32_t THIRTY_MEGABYTES = 30u << 20;
constexpr size_t MOST_MARKERS = 2978;

void writeHostile(const char* name, const std::vector<RawEntry>& entries, uint64_t size) {
    benchTree().makeDirectory("c");
    writeSparseWad(benchTree().path(std::string("c/") + name + ".WAD"), entries, size);
}

void BM_AnalyseHostileSharedLump(benchmark::State& state) {
    uint32_t lump = 12 + 16 * 11 * MOST_MARKERS;
    writeHostile("SHARED", markersSharingOneThingsLump(MOST_MARKERS, lump, THIRTY_MEGABYTES),
                 uint64_t{lump} + THIRTY_MEGABYTES);
    analyse(state, benchTree().path("c"), "SHARED");
}

void BM_AnalyseHostileHugeLump(benchmark::State& state) {
    writeHostile("HUGE", markersSharingOneThingsLump(1, 12, 0xFFFFFF00u), uint64_t{12} + 0xFFFFFF00u);
    analyse(state, benchTree().path("c"), "HUGE");
}

void BM_AnalyseHostileDistinctLumps(benchmark::State& state) {
    std::vector<RawEntry> entries = markersSharingOneThingsLump(MOST_MARKERS, 0, THIRTY_MEGABYTES);
    uint32_t shift = 0;
    for (RawEntry& entry : entries)
        if (entry.name == "THINGS") entry.position = 12 + shift++;
    writeHostile("DISTINCT", entries, uint64_t{12} + MOST_MARKERS + THIRTY_MEGABYTES);
    analyse(state, benchTree().path("c"), "DISTINCT");
}

// The bytes of a full record budget (4 million THINGS records) read once.
void BM_ReadOnceRecordBudget(benchmark::State& state) {
    writeHostile("HUGE", markersSharingOneThingsLump(1, 12, 0xFFFFFF00u), uint64_t{12} + 0xFFFFFF00u);
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        int descriptor = open(benchTree().path("c/HUGE.WAD").c_str(), O_RDONLY);
        size_t total = 0;
        for (size_t offset = 0; offset < 40000000; offset += buffer.size())
            total += static_cast<size_t>(pread(descriptor, buffer.data(), buffer.size(), static_cast<off_t>(offset)));
        benchmark::DoNotOptimize(total);
        close(descriptor);
    }
}

// The largest UDMF map of the real WADs (a 1 MB TEXTMAP) against reading
// its file once; what freedoom2 needs of a port against reading it once.
constexpr char LARGEST_UDMF_WAD[] = KERDAL_SOURCE_DIR "/../shared/real-wads/R029.WAD";

void readWholeFileOnce(benchmark::State& state, const std::string& path) {
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        int descriptor = open(path.c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t got; (got = read(descriptor, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(got);
        close(descriptor);
        benchmark::DoNotOptimize(total);
    }
}

void BM_AnalyseLargestUdmf(benchmark::State& state) {
    if (!std::filesystem::exists(LARGEST_UDMF_WAD)) return state.SkipWithError("the real WADs are not at hand");
    analyse(state, KERDAL_SOURCE_DIR "/../shared/real-wads", "R029");
}
void BM_ReadLargestUdmfOnce(benchmark::State& state) {
    if (!std::filesystem::exists(LARGEST_UDMF_WAD)) return state.SkipWithError("the real WADs are not at hand");
    readWholeFileOnce(state, LARGEST_UDMF_WAD);
}

void BM_NeedsOfFreedoom2(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    resetTestRun();
    listFile("/usr/share/games/doom", "FREEDO~2");
    WadAnalysis analysis = analyseWadFile("FREEDO~2.WAD");
    for (auto _ : state) {
        analysis.details.reset(); // worked out anew each time, as once per analysis
        benchmark::DoNotOptimize(wadDetailsOf(analysis));
    }
}
void BM_ReadFreedoom2Once(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    readWholeFileOnce(state, FREEDOOM2);
}

// Crafted UDMF: one TEXTMAP as long as the text budget of short
// assignments, and one of things that never end the scan early.
void writeLongTextmap(const char* name, const std::string& unit) {
    std::string text;
    while (text.size() < TEXTMAP_BYTE_BUDGET) text += unit;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    benchTree().writeFile(std::string("c/") + name + ".WAD",
                          buildWad({{"MAP01", {}}, {"TEXTMAP", bytes}, {"ENDMAP", {}}}));
}
void BM_AnalyseHostileTextmapAssignments(benchmark::State& state) {
    writeLongTextmap("ASSIGN", "a=1;");
    analyse(state, benchTree().path("c"), "ASSIGN");
}
void BM_AnalyseHostileTextmapThings(benchmark::State& state) {
    writeLongTextmap("THINGS", "thing{type=2001;}");
    analyse(state, benchTree().path("c"), "THINGS");
}

const std::string& twentyThousandFiles() {
    static std::string directory;
    if (!directory.empty()) return directory;
    directory = benchTree().path("many");
    benchTree().makeDirectory("many");
    std::vector<uint8_t> wad = buildWad({});
    for (int i = 0; i < 20000; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "/level pack %05d.wad", i);
        writeBytes(directory + name, wad);
    }
    return directory;
}

void BM_SearchTwentyThousand(benchmark::State& state) {
    startDosAt("C=" + twentyThousandFiles(), twentyThousandFiles());
    for (auto _ : state) {
        FindRecord record;
        int found = 0;
        for (int status = findFirst("*.*", 0, &record); status == 0; status = findNext(&record)) ++found;
        benchmark::DoNotOptimize(found);
        // The listing is cached while the directory is unchanged; touch it to measure a cold search.
        if (state.range(0) == 1) utimensat(AT_FDCWD, twentyThousandFiles().c_str(), nullptr, 0);
    }
}

// What `ls -l` does: read the names and stat every entry.
void BM_ListAndStatTwentyThousand(benchmark::State& state) {
    for (auto _ : state) {
        DIR* directory = opendir(twentyThousandFiles().c_str());
        int found = 0;
        while (const dirent* entry = readdir(directory)) {
            struct stat status;
            fstatat(dirfd(directory), entry->d_name, &status, 0);
            ++found;
        }
        closedir(directory);
        benchmark::DoNotOptimize(found);
    }
}

void BM_StartupPageTwentyThousand(benchmark::State& state) {
    startDosAt("C=" + twentyThousandFiles(), twentyThousandFiles());
    for (auto _ : state) {
        utimensat(AT_FDCWD, twentyThousandFiles().c_str(), nullptr, 0);
        scanPage(testState(), 0);
    }
}

// The whole start-up on the test console: configuration, listing, first
// page, grid and the analysis of the first file.
void BM_WholeStartupTwentyThousand(benchmark::State& state) {
    for (auto _ : state) {
        startDosAt("C=" + twentyThousandFiles(), twentyThousandFiles());
        utimensat(AT_FDCWD, twentyThousandFiles().c_str(), nullptr, 0);
        runKerdalWith({});
    }
}

void BM_LastPageTwentyThousand(benchmark::State& state) {
    startDosAt("C=" + twentyThousandFiles(), twentyThousandFiles());
    for (auto _ : state) {
        utimensat(AT_FDCWD, twentyThousandFiles().c_str(), nullptr, 0);
        scanPage(testState(), 19999 - 160);
    }
}

const std::string& hundredThousandFiles() {
    static std::string directory;
    if (!directory.empty()) return directory;
    directory = benchTree().path("huge");
    benchTree().makeDirectory("huge");
    for (int i = 0; i < 100000; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "/map%06d.wad", i);
        int descriptor = open((directory + name).c_str(), O_WRONLY | O_CREAT, 0644);
        close(descriptor);
    }
    return directory;
}

// One pass of readdir over the directory: the least any step can cost.
void BM_ReaddirHundredThousand(benchmark::State& state) {
    const std::string& path = hundredThousandFiles();
    for (auto _ : state) {
        DIR* directory = opendir(path.c_str());
        int found = 0;
        while (readdir(directory) != nullptr) ++found;
        closedir(directory);
        benchmark::DoNotOptimize(found);
    }
}

// The whole start-up in the directory, its listing made afresh: the first screen.
void BM_FirstScreenHundredThousand(benchmark::State& state) {
    for (auto _ : state) {
        startDosAt("C=" + hundredThousandFiles(), hundredThousandFiles());
        utimensat(AT_FDCWD, hundredThousandFiles().c_str(), nullptr, 0);
        runKerdalWith({});
    }
}

// What a Down in the chooser does: the subdirectories of the directory.
void searchForSubdirectories() { benchmark::DoNotOptimize(subdirectoryNames().size()); }

// A Down in the chooser: the search of every entry for the next
// subdirectory. Arg 1: the first step in the directory, which lists it.
void BM_ChooserStepHundredThousand(benchmark::State& state) {
    startDosAt("C=" + hundredThousandFiles(), hundredThousandFiles());
    if (state.range(0) == 0) searchForSubdirectories();
    for (auto _ : state) {
        searchForSubdirectories();
        if (state.range(0) == 1) utimensat(AT_FDCWD, hundredThousandFiles().c_str(), nullptr, 0);
    }
}

// A column step at entry 90,000: the page scan from the start.
void BM_PageStepAt90000(benchmark::State& state) {
    startDosAt("C=" + hundredThousandFiles(), hundredThousandFiles());
    scanPage(testState(), 90000);
    for (auto _ : state) scanPage(testState(), 90000);
}

// A letter typed to find a file, End, and the first screen with its
// status row: each a pass over the listing at most, beside one readdir.
void BM_TypeToFindHundredThousand(benchmark::State& state) {
    startDosAt("C=" + hundredThousandFiles(), hundredThousandFiles());
    listedFileNames("*.WAD");
    for (auto _ : state) {
        setTestTerminalRows(26);
        runKerdalWith({key('z')});
    }
}

// A text of 50 MB beside a WAD: F2 shows its first screen at once; End
// finds every row once.
const std::string& hugeTextDirectory() {
    static std::string directory;
    if (!directory.empty()) return directory;
    directory = benchTree().path("text");
    benchTree().writeFile("text/BIG.WAD", buildWad({}));
    std::string line = "Levels 1 to 32, a tab\there, and text up to the end of the line.\r\n";
    std::string text;
    while (text.size() < 50000000) text += line;
    benchTree().writeFile("text/BIG.TXT", text);
    return directory;
}

void BM_ViewerFirstScreenOfFiftyMegabytes(benchmark::State& state) {
    for (auto _ : state) {
        startDosAt("C=" + hugeTextDirectory(), hugeTextDirectory());
        runKerdalWith({extendedKey(SCAN_F2)});
    }
}

void BM_ViewerEndOfFiftyMegabytes(benchmark::State& state) {
    for (auto _ : state) {
        startDosAt("C=" + hugeTextDirectory(), hugeTextDirectory());
        runKerdalWith({extendedKey(SCAN_F2), extendedKey(SCAN_END)});
    }
}

// A sparse text of 5 GiB: End answers from the end of the file.
// A text of 5 GiB with no line ends, a hole that takes no disk.
std::string sparseTextDirectory() {
    static std::string directory;
    if (directory.empty()) {
        directory = benchTree().path("sparse");
        benchTree().writeFile("sparse/BIG.WAD", buildWad({}));
        benchTree().writeFile("sparse/BIG.TXT", "first\n");
        int descriptor = open((directory + "/BIG.TXT").c_str(), O_WRONLY);
        if (pwrite(descriptor, "\nlast\n", 6, 5ll << 30) != 6) std::abort();
        close(descriptor);
    }
    return directory;
}

// End alone: F2 then End and Home a hundred times, against F2 then Down
// and Up as often, the two run one after the other in each iteration.
// Each key of both redraws the screen, so the difference is what End
// reads and finds beyond a redraw; taken within one iteration, it is not
// moved by the machine's speed drifting between rounds.
constexpr int KEY_PAIRS = 100;

std::vector<ScriptStep> keyPairsAfterF2(uint8_t first, uint8_t second) {
    std::vector<ScriptStep> keys{extendedKey(SCAN_F2)};
    for (int i = 0; i < KEY_PAIRS; ++i) {
        keys.push_back(extendedKey(first));
        keys.push_back(extendedKey(second));
    }
    return keys;
}

double secondsToRun(const std::string& directory, const std::vector<ScriptStep>& keys) {
    auto start = std::chrono::steady_clock::now();
    startDosAt("C=" + directory, directory);
    runKerdalWith(keys);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ViewerEndAloneOfFourGigabytes(benchmark::State& state) {
    std::string directory = sparseTextDirectory();
    const std::vector<ScriptStep> ends = keyPairsAfterF2(SCAN_END, SCAN_HOME), steps = keyPairsAfterF2(SCAN_DOWN, SCAN_UP);
    for (auto _ : state) {
        double difference = secondsToRun(directory, ends) - secondsToRun(directory, steps);
        state.SetIterationTime(std::max(difference, 0.0) / KEY_PAIRS);
    }
}

// The floor of End: one read of the text's last 64 KiB.
void BM_ReadTailOfFourGigabytesOnce(benchmark::State& state) {
    std::string path = sparseTextDirectory() + "/BIG.TXT";
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        int descriptor = open(path.c_str(), O_RDONLY);
        struct stat status;
        fstat(descriptor, &status);
        benchmark::DoNotOptimize(pread(descriptor, buffer.data(), buffer.size(), status.st_size - static_cast<off_t>(buffer.size())));
        close(descriptor);
    }
}

void BM_ReadFiftyMegabytesOnce(benchmark::State& state) {
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        int descriptor = open((hugeTextDirectory() + "/BIG.TXT").c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t got; (got = read(descriptor, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(got);
        close(descriptor);
        benchmark::DoNotOptimize(total);
    }
}

const char* const REAL_WADS = KERDAL_SOURCE_DIR "/../shared/real-wads";

// kerdal --info: every file analysed and written as a JSON line.
// The report runs where the player keeps the files, as `cd wads; kerdal
// --info ...` does: run from elsewhere, each round would list again the
// directories of the path that one process lists once, as the current
// directory and the file's folders together outgrow the kept listings.
void reportOnce(benchmark::State& state, const std::string& directory) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::path path(directory);
    std::filesystem::current_path(std::filesystem::is_directory(path) ? path : path.parent_path());
    for (auto _ : state) {
        size_t bytes = 0;
        for (const ReportEntry& entry : reportOn({directory})) bytes += jsonLine(entry).size();
        benchmark::DoNotOptimize(bytes);
    }
    std::filesystem::current_path(before);
}

// The bytes of every file of the directory read once, whole.
void readFilesOnce(benchmark::State& state, const std::string& directory) {
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        size_t total = 0;
        for (const auto& file : std::filesystem::directory_iterator(directory)) {
            int descriptor = open(file.path().c_str(), O_RDONLY);
            for (ssize_t got; (got = read(descriptor, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(got);
            close(descriptor);
        }
        benchmark::DoNotOptimize(total);
    }
}

// kerdal --info of one 65,535-lump file: the levels' things above, and
// 65,535 distinct names and no level.
void BM_ReportWorstCase(benchmark::State& state) {
    writeWorstCase();
    reportOnce(state, benchTree().path("c/WORST.WAD"));
}

const std::string& manyNamesFile() {
    static std::string path;
    if (path.empty()) {
        std::vector<WadLump> lumps;
        for (int i = 0; i < 65535; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "N%05d", i);
            lumps.push_back({name, {}});
        }
        benchTree().writeFile("names/NAMES.WAD", buildWad(lumps));
        path = benchTree().path("names/NAMES.WAD");
    }
    return path;
}

void BM_ReportManyNames(benchmark::State& state) { reportOnce(state, manyNamesFile()); }
void BM_ReadOnceManyNames(benchmark::State& state) { readOnce(state, manyNamesFile()); }

void BM_ReportTwentyThousand(benchmark::State& state) { reportOnce(state, twentyThousandFiles()); }
void BM_ReadTwentyThousandOnce(benchmark::State& state) { readFilesOnce(state, twentyThousandFiles()); }
void BM_ReportRealWads(benchmark::State& state) {
    if (!std::filesystem::is_directory(REAL_WADS)) return state.SkipWithError("the real WADs are not at hand");
    reportOnce(state, REAL_WADS);
}
void BM_ReadRealWadsOnce(benchmark::State& state) {
    if (!std::filesystem::is_directory(REAL_WADS)) return state.SkipWithError("the real WADs are not at hand");
    readFilesOnce(state, REAL_WADS);
}

} // namespace

BENCHMARK(BM_AnalyseFreedoom2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadOnceFreedoom2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyseEmptyWad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyseWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnceWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseHostileSharedLump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseHostileHugeLump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseHostileDistinctLumps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnceRecordBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseLargestUdmf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLargestUdmfOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NeedsOfFreedoom2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFreedoom2Once)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyseHostileTextmapAssignments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseHostileTextmapThings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTwentyThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAndStatTwentyThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupPageTwentyThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStartupTwentyThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastPageTwentyThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportManyNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnceManyNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportTwentyThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTwentyThousandOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportRealWads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRealWadsOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerFirstScreenOfFiftyMegabytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerEndOfFiftyMegabytes)->Unit(benchmark::kMillisecond);
// The time of an iteration is a hundredth of it: a fixed count keeps the run short.
BENCHMARK(BM_ViewerEndAloneOfFourGigabytes)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTailOfFourGigabytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFiftyMegabytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaddirHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreenHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserStepHundredThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageStepAt90000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeToFindHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
