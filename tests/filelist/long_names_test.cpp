// Tab: the file area as a list of long names, its rows and colours, F7's
// orders, the keys that move in it, and the choice kept for the next run.
#include "collection/collection_indexing.h"
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const ScriptStep TAB = key(KEY_TAB_CODE);
const ScriptStep F7 = extendedKey(SCAN_F7);
const ScriptStep DOWN = extendedKey(SCAN_DOWN);

class LongNames : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        writeWad("Spacious Skies of the Northern Reach.wad", 3, 300);
        writeWad("alpha.wad", 1, 100);
        tree.writeFile("c/wads/alpha.txt", "Title : Zebra Crossing\nAuthor : Ann\n");
        writeWad("mid.wad", 2, 200);
        tree.writeFile("c/wads/mid.txt", "Title : Apple Orchard of a title far too long for its column\n");
    }
    // A WAD of that many levels, modified that many seconds after the others.
    void writeWad(const std::string& name, int levels, int seconds) {
        std::vector<WadLump> lumps;
        for (int level = 1; level <= levels; ++level)
            appendLumps(lumps, levelLumps("MAP0" + std::to_string(level), {{THING_PLAYER1}}));
        tree.writeFile("c/wads/" + name, buildWad(lumps));
        fs::last_write_time(tree.path("c/wads/" + name), fs::file_time_type::clock::now() - std::chrono::hours(24) +
                                                             std::chrono::seconds(seconds));
    }
    // Each run starts from the grid unless it keeps what the runs before chose.
    RunOutcome run(const std::vector<ScriptStep>& script, bool keepChoices = false) {
        if (!keepChoices) fs::remove(tree.path("state/kerdal.sqlite"));
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        setenv("KERDAL_INDEX", tree.path("cache/index.sqlite").c_str(), 1);
        setenv("KERDAL_STATE", tree.path("state/kerdal.sqlite").c_str(), 1);
        setScript(script);
        return runUntilEnd([] { runKerdal(testState()); });
    }
    std::vector<std::string> rows(int count) {
        std::vector<std::string> shown;
        for (int row = 3; row < 3 + count; ++row) shown.push_back(screenText(row, 1, 62));
        return shown;
    }
};

TEST_F(LongNames, TabShowsALongNameTitleAndNeedsARowInTheGridsColours) {
    run({TAB});
    // The listing's own order; a long name or title cut with ">>".
    EXPECT_EQ(rows(4), (std::vector<std::string>{
                           "alpha.wad                Zebra Crossing         vanilla       ",
                           "mid.wad                  Apple Orchard of a ti\xAF vanilla       ",
                           "Spacious Skies of the N\xAF -                      vanilla       ",
                           std::string(62, ' ')}));
    EXPECT_EQ(colorAt(3, 1), TextColor::LightGrey) << "the highlighted row";
    EXPECT_EQ(colorAt(4, 30), TextColor::DarkGrey);
    run({TAB, TAB});
    EXPECT_EQ(screenText(3, 1, 9), "ALPHA    ") << "Tab again: the grid of DOS names";
    EXPECT_EQ(screenText(4, 1, 9), "MID      ");
}

TEST_F(LongNames, F7StepsThroughTheOrdersAndTheArrowsFollowThem) {
    auto firstColumn = [&](int count) {
        std::vector<std::string> names;
        for (const std::string& row : rows(count)) names.push_back(row.substr(0, row.find(' ')));
        return names;
    };
    run({TAB, F7});
    EXPECT_EQ(firstColumn(3), (std::vector<std::string>{"alpha.wad", "mid.wad", "Spacious"})) << "by name";
    EXPECT_EQ(screenText(2, 71, 10), "   by name") << "the order, at the right of the path row";
    run({TAB, F7, F7});
    EXPECT_EQ(firstColumn(3), (std::vector<std::string>{"Spacious", "mid.wad", "alpha.wad"})) << "by date, newest first";
    run({TAB, F7, F7, F7});
    EXPECT_EQ(firstColumn(3), (std::vector<std::string>{"Spacious", "mid.wad", "alpha.wad"})) << "by size, largest first";
    run({TAB, F7, F7, F7, F7});
    EXPECT_EQ(firstColumn(3), (std::vector<std::string>{"mid.wad", "alpha.wad", "Spacious"})) << "by title, none last";
    // The highlight stays on its file, alpha.wad, the second by title; Down
    // goes to the next row of the list, whatever the listing's order.
    EXPECT_EQ(colorAt(4, 1), TextColor::LightGrey);
    run({TAB, F7, F7, F7, F7, DOWN});
    EXPECT_EQ(colorAt(5, 1), TextColor::LightGrey);
    EXPECT_EQ(colorAt(4, 1), TextColor::DarkGrey);
    EXPECT_EQ(testState().navigation.selectedIndex, 2) << "the Spacious Skies, the listing's last";
    // The choice and the order are kept for the next run.
    run({}, true);
    EXPECT_EQ(firstColumn(1), (std::vector<std::string>{"mid.wad"}));
    run({TAB}, true);
    EXPECT_EQ(screenText(3, 1, 9), "ALPHA    ");
    EXPECT_EQ(screenText(2, 71, 10), std::string(10, ' '));
    run({}, true);
    EXPECT_EQ(screenText(3, 1, 9), "ALPHA    ") << "the grid, chosen last";
}

// Every file the list shows is kept in the index, so / finds it.
TEST_F(LongNames, TheFilesShownAreKeptInTheIndex) {
    run({TAB});
    CollectionIndex index = openCollectionIndex();
    std::vector<IndexedFile> found = searchIndex(index, "zebra");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "alpha.wad");
    EXPECT_EQ(found[0].needs, "vanilla");
    EXPECT_EQ(indexedCount(index), 3u);
}

} // namespace
