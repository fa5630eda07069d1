// Enter with a thousand marked files, none read before: the reading of the
// marks, with its progress line, and the plan, to the port's start; beside
// the analyses of those files alone.
#include "analysis/wad_walk.h"
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MARKED_FILES = 1000;

TempTree& marksTree() {
    static TempTree tree;
    return tree;
}

// The marked files, made once: small WADs of one level each.
const std::vector<std::string>& markedPaths() {
    static std::vector<std::string> paths;
    if (!paths.empty()) return paths;
    TempTree& tree = marksTree();
    std::vector<uint8_t> wad = buildWad(levelLumps("MAP01", {{THING_PLAYER1}, {THING_SHOTGUN}}));
    for (int i = 0; i < MARKED_FILES; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "c/wads/M%04d.WAD", i);
        tree.writeFile(name, wad);
        paths.push_back(tree.path(name));
    }
    tree.writeFile("c/wads/AAAA.WAD", wad);
    tree.writeProgram("bin/doom");
    tree.writeFile("iwads/doom2.wad", "IWAD");
    return paths;
}

void BM_EnterWithThousandMarks(benchmark::State& state) {
    const std::vector<std::string>& paths = markedPaths();
    TempTree& tree = marksTree();
    setenv("PATH", tree.path("bin").c_str(), 1);
    setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
    for (auto _ : state) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        unsetenv("DOOMPORT");
        testState().markedFiles = paths;
        setScript({key(KEY_ENTER_CODE)});
        RunOutcome outcome = runUntilEnd([] { runKerdal(testState()); });
        if (outcome.end != RunOutcome::End::Replaced) return state.SkipWithError("Enter did not start the game");
    }
}

void BM_AnalyseThousandFilesAlone(benchmark::State& state) {
    const std::vector<std::string>& paths = markedPaths();
    for (auto _ : state)
        for (const std::string& path : paths) benchmark::DoNotOptimize(analyseHostFile(path));
}

} // namespace

BENCHMARK(BM_EnterWithThousandMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseThousandFilesAlone)->Unit(benchmark::kMillisecond);
