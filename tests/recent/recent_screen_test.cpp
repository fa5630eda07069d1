// F5: the files played last, and Enter going to one of them.
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "store/play_store.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

const ScriptStep F5 = extendedKey(SCAN_F5);

// Two directories and a play store with three plays, made anew for each test. G.WAD is recorded
// but never written, so it stands for a file that has since gone.
class RecentPlays : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        tree.writeFile("c/wads/A.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
        tree.writeFile("c/more/B.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
        for (int i = 0; i < 30; ++i) tree.writeFile("c/more/Z" + std::to_string(i) + ".WAD", buildWad({}));
        // Set before openPlayStore, which takes no path, so that the plays land in the temporary
        // tree.
        setenv("KERDAL_STATE", tree.path("state.sqlite").c_str(), 1);
        PlayStore store = openPlayStore();
        // Ages are taken from the current time, with room for a slow run: 90 seconds reads as "1
        // minute ago" until 120 have passed.
        int64_t now = static_cast<int64_t>(std::time(nullptr));
        recordPlay(store, {storedFileAt(tree.path("c/gone/G.WAD")), now - 3 * 86400, "woof", "MAP01", false});
        recordPlay(store, {storedFileAt(tree.path("c/more/B.WAD")), now - 2 * 86400, "dsda-doom", "MAP02", true});
        recordPlay(store, {storedFileAt(tree.path("c/wads/A.WAD")), now - 90, "chocolate-doom", "MAP01", false});
    }
    void TearDown() override { setenv("KERDAL_STATE", "", 1); }
    // Runs the keys from C:\WADS. The store's path is set again after resetTestRun, so that
    // runKerdal finds the recorded plays whatever the reset does to the variable.
    void run(const std::vector<ScriptStep>& script) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        setenv("KERDAL_STATE", tree.path("state.sqlite").c_str(), 1);
        setScript(script);
        runUntilEnd([] { runKerdal(testState()); });
    }
};

TEST_F(RecentPlays, ListsTheFilesPlayedNewestFirst) {
    run({F5});
    EXPECT_EQ(screenText(1, 35, 11), "Played last");
    EXPECT_EQ(screenText(3, 1, 80), "A.WAD                         1 minute ago    chocolate-doom      MAP01         ");
    EXPECT_EQ(screenText(4, 1, 80), "B.WAD                         2 days ago      dsda-doom           MAP02 failed  ");
    EXPECT_EQ(screenText(5, 1, 77), "G.WAD                         3 days ago      woof                MAP01 gone ");
    EXPECT_EQ(colorAt(3, 1), TextColor::White);
    // The level starts at column 67 and takes six columns with its space, so column 73 is the
    // first letter of "failed".
    EXPECT_EQ(colorAt(4, 73), TextColor::LightRed);
    EXPECT_EQ(colorAt(5, 1), TextColor::DarkGrey);
}

// Down moves from A.WAD to B.WAD, the second newest. B.WAD sorts before the Z files of its
// directory, hence index 0 there.
TEST_F(RecentPlays, EnterGoesToTheFileInItsDirectory) {
    run({F5, extendedKey(SCAN_DOWN), key(KEY_ENTER_CODE)});
    EXPECT_EQ(screenText(2, 4, 9), "C:\\MORE  ");
    EXPECT_EQ(screenText(3, 1, 1), "B");
    EXPECT_EQ(colorAt(3, 1), TextColor::LightGrey) << "B.WAD is highlighted";
    EXPECT_EQ(testState().navigation.selectedIndex, 0);
    // Esc puts the list back as it was, and a gone file is not gone to.
    run({F5, extendedKey(SCAN_END), key(KEY_ENTER_CODE), key(KEY_ESC_CODE)});
    EXPECT_EQ(screenText(2, 4, 9), "C:\\WADS  ");
}

// From the level screen too: the file chosen is shown in the list.
TEST_F(RecentPlays, FromTheLevelScreenTheListShowsTheFileChosen) {
    // F3 leaves the file list first, so Enter has to bring the list back as well as change its
    // directory.
    run({extendedKey(SCAN_F3), F5, extendedKey(SCAN_DOWN), key(KEY_ENTER_CODE)});
    EXPECT_EQ(screenText(2, 4, 9), "C:\\MORE  ");
    EXPECT_EQ(colorAt(3, 1), TextColor::LightGrey) << "B.WAD is highlighted";
}

} // namespace
