// Crafted WADs whose THINGS entries would have the analysis read for
// minutes: lumps shared by many levels, and lumps of gigabytes. The panel
// shows what was found, and an ordinary file reads as before.
#include "analysis/things_scan.h"
#include "analysis_fixture.h"
#include "kerdal_harness.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t THIRTY_MEGABYTES = 30u << 20;
constexpr uint32_t NEARLY_FOUR_GIGABYTES = 0xFFFFFF00u;
constexpr size_t MOST_MARKERS = 2978;

class HostileWad : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override { resetTestRun(); }
    void analyseSparse(const std::vector<RawEntry>& entries, uint64_t fileSize) {
        tree.makeDirectory("c");
        writeSparseWad(tree.path("c/T.WAD"), entries, fileSize);
        analyseListedFile(tree.path("c"), "T");
    }
};

TEST_F(HostileWad, ThousandsOfLevelsSharingOneLumpOfThirtyMegabytes) {
    uint32_t lump = 12 + 16 * 11 * MOST_MARKERS;
    analyseSparse(markersSharingOneThingsLump(MOST_MARKERS, lump, THIRTY_MEGABYTES), uint64_t{lump} + THIRTY_MEGABYTES);
    EXPECT_EQ(litLevels(), std::vector<std::string>{"E1M1"});
    EXPECT_EQ(verdictText(), " DOOM 1 ");
    for (int row = 15; row <= 22; ++row) EXPECT_EQ(litPanelText(row), "") << row;
}

// The scan stops when the record budget is spent; the walk goes on to the
// sound and the level after it.
TEST_F(HostileWad, ALumpOfNearlyFourGigabytesStopsAtTheBudgetAndTheWalkGoesOn) {
    std::vector<RawEntry> entries = markersSharingOneThingsLump(1, 12, NEARLY_FOUR_GIGABYTES);
    entries.push_back({"DSPISTOL", 0, 0});
    std::vector<RawEntry> second = markersSharingOneThingsLump(1, 12, 10);
    second[0].name = "E1M2";
    entries.insert(entries.end(), second.begin(), second.end());
    analyseSparse(entries, uint64_t{12} + NEARLY_FOUR_GIGABYTES);
    EXPECT_EQ(litLevels(), (std::vector<std::string>{"E1M1", "E1M2"}));
    EXPECT_EQ(litPanelText(20), "New SoundFX");
    EXPECT_EQ(verdictText(), " DOOM 1 ");
}

// A level whose THINGS entry repeats an earlier level's is folded from the
// starts its first scan found, with what the file has shown by then: here
// the player 1 start of E1M2 makes E1M3's two players count.
TEST_F(HostileWad, ALumpSharedByTwoLevelsIsFoldedForEachOfThem) {
    std::vector<WadLump> lumps = levelLumps("E1M1", {{THING_PLAYER2}});
    appendLumps(lumps, levelLumps("E1M2", {{THING_PLAYER1}, {THING_PLAYER2}, {THING_PLAYER3}, {THING_PLAYER4}}));
    appendLumps(lumps, levelLumps("E1M3", {{THING_SHOTGUN}}));
    std::vector<uint8_t> bytes = buildWad(lumps);
    // E1M3's THINGS entry (entry 23) is made to point at E1M1's (entry 1).
    auto entryAt = [&](size_t entry) { return bytes.data() + (bytes[8] | bytes[9] << 8 | bytes[10] << 16) + 16 * entry; };
    std::copy(entryAt(1), entryAt(1) + 8, entryAt(23));
    analyseFixture(tree, bytes);
    EXPECT_EQ(litPanelText(15), "Single Player");
    EXPECT_EQ(litPanelText(16), "Cooperative 2");
}

} // namespace

namespace {

// A THINGS lump whose end passes 4 GB is a short read, not an empty lump:
// the end is taken in 64 bits. The same lump ending below 4 GB is read whole.
struct WrapCase {
    uint32_t position;
    uint32_t size;
    const char* verdict;
};

class LumpEnd : public testing::TestWithParam<WrapCase> {
  protected:
    TempTree tree;
};

TEST_P(LumpEnd, IsTakenInSixtyFourBits) {
    resetTestRun();
    tree.makeDirectory("c");
    std::vector<RawEntry> entries = markersSharingOneThingsLump(1, GetParam().position, GetParam().size);
    writeSparseWad(tree.path("c/T.WAD"), entries, 12 + 16 * entries.size() + 100);
    analyseListedFile(tree.path("c"), "T");
    EXPECT_EQ(verdictText(), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Ends, LumpEnd,
                         testing::Values(WrapCase{0x100, 0xFFFFFF80u, " DOOM ? "}, // wraps in 32 bits: short read
                                         WrapCase{0x100, 0x20, " DOOM 1 "}));

} // namespace
