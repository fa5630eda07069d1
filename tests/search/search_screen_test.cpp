// /: the search of the index from the list, its rows and keys, and Enter
// going to the file found.
#include "collection/collection_indexing.h"
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const ScriptStep SLASH = key('/');
const ScriptStep ENTER = key(KEY_ENTER_CODE);

class Search : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
        std::string umapinfo = "map MAP01 { levelname = \"Blue Sky Hangar\" }";
        lumps.push_back({"UMAPINFO", std::vector<uint8_t>(umapinfo.begin(), umapinfo.end())});
        tree.writeFile("c/wads/ALPHA.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
        tree.writeFile("c/other/deep/BLUESKY.WAD", buildWad(lumps));
        tree.writeFile("c/other/deep/BLUESKY.TXT", "Title : The Blue Sky\nAuthor : Ann Smith\n");
        setenv("KERDAL_INDEX", tree.path("cache/index.sqlite").c_str(), 1);
    }
    void TearDown() override { setenv("KERDAL_INDEX", "", 1); }
    void index() {
        CollectionIndex opened = openCollectionIndex();
        indexCollection(opened, {tree.path("c")}, false);
    }
    RunOutcome run(std::vector<ScriptStep> script) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        setenv("KERDAL_INDEX", tree.path("cache/index.sqlite").c_str(), 1);
        setScript(script);
        return runUntilEnd([] { runKerdal(testState()); });
    }
};

TEST_F(Search, EachCharacterSearchesAndTheRowsSayWhatEachFileIs) {
    index();
    std::vector<ScriptStep> script{SLASH};
    for (const ScriptStep& step : typed("sky")) script.push_back(step);
    run(script);
    EXPECT_EQ(screenText(1, 1, 1), "/");
    EXPECT_EQ(screenText(2, 1, 10), "Find: sky_");
    EXPECT_EQ(screenText(4, 1, 80), "BLUESKY.WAD         The Blue Sky           Ann Smith       vanilla       1      ");
    EXPECT_EQ(colorAt(4, 1), TextColor::White);
    EXPECT_EQ(screenText(5, 1, 20), std::string(20, ' ')) << "one match";
    EXPECT_EQ(screenText(24, 1, 3 + static_cast<int>(tree.path("c/other/deep").size())), "in " + tree.path("c/other/deep"));
    EXPECT_EQ(screenText(25, 65, 15), "2 files indexed");
    // Typed query syntax is no syntax: a quote is no letter of a word, and NEAR a plain word.
    script.push_back(key('"'));
    run(script);
    EXPECT_EQ(screenText(4, 1, 11), "BLUESKY.WAD");
    for (const ScriptStep& step : typed(" NEAR")) script.push_back(step);
    run(script);
    EXPECT_EQ(screenText(4, 1, 33), "No indexed file holds every word.");
}

TEST_F(Search, EnterListsTheFilesDirectoryWithTheFileHighlighted) {
    index();
    std::vector<ScriptStep> script{SLASH};
    for (const ScriptStep& step : typed("author:ann")) script.push_back(step);
    script.push_back(ENTER);
    run(script);
    EXPECT_EQ(screenText(2, 4, 13), "C:\\OTHER\\DEEP");
    EXPECT_EQ(screenText(3, 1, 7), "BLUESKY");
    // Esc returns to the list as it stood.
    run({SLASH, key(KEY_ESC_CODE)});
    EXPECT_EQ(screenText(3, 1, 5), "ALPHA");
}

// A folder listed is indexed as its files are shown: the highlighted one
// at once; without an index the screen says how to make one.
TEST_F(Search, AFileShownIsFoundWithoutIndexingAndWithoutAnIndexItSaysHowToMakeOne) {
    run({SLASH, key('a'), key('l')});
    EXPECT_EQ(screenText(4, 1, 9), "ALPHA.WAD");
    EXPECT_EQ(screenText(25, 66, 14), "1 file indexed");
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    resetTestRun();
    setenv("KERDAL_INDEX", "", 1);
    setScript({SLASH});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(screenText(4, 1, 71), "No index yet: kerdal --index DIRECTORY makes one of every WAD below it.");
}

} // namespace
