// How a port is asked for its statistics: the words added, the working
// directory of Kerdal's own, and the user's words that name files of the
// game directory kept meaning the same from there.
#include "launcher/game_progress.h"
#include "temp_tree.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Arguments = std::vector<std::string>;

// Checks how collectStatsOf rewrites a command in place so that a port leaves statistics behind,
// and how takeFinishedLevels reads them and clears up. The state home lies inside the temporary
// tree during a test and afterwards points below /dev/null, where no directory can be made, so
// later tests cannot write to a real one. The StatsRun from the first call is what the second
// needs to find the port's output.
class StatsRunOf : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override { setenv("XDG_STATE_HOME", tree.path("state").c_str(), 1); }
    void TearDown() override { setenv("XDG_STATE_HOME", "/dev/null/kerdal-test-state", 1); }
    HostCommand command(const Arguments& words) {
        HostCommand made;
        made.program = "/usr/games/port";
        made.arguments = {"/usr/games/port"};
        made.arguments.insert(made.arguments.end(), words.begin(), words.end());
        made.workingDirectory = tree.path("game");
        return made;
    }
};

TEST_F(StatsRunOf, ALevelstatPortRunsInItsOwnDirectoryWithTheGamesFilesAbsolute) {
    tree.writeFile("game/my.cfg", "");
    tree.writeFile("game/mods/sky.wad", "");
    // A directory called 3 exists in the game directory, yet the 3 after -skill must stay as it
    // is: only words that name a file there become absolute. The word nothere.wad names nothing
    // and is left alone too.
    tree.makeDirectory("game/3");
    HostCommand run = command({"-file", "/w/A.WAD", "-config", "my.cfg", "-skill", "3", "mods/sky.wad", "nothere.wad"});
    StatsRun stats = collectStatsOf(run, "woof", "A");
    EXPECT_EQ(stats.way, StatsWay::LevelstatFile);
    EXPECT_EQ(run.workingDirectory, tree.path("state/kerdal/runs/A"));
    EXPECT_EQ(run.arguments, (Arguments{"/usr/games/port", "-file", "/w/A.WAD", "-config", tree.path("game/my.cfg"),
                                        "-skill", "3", tree.path("game/mods/sky.wad"), "nothere.wad", "-levelstat"}));
    // The user's own -levelstat is not given twice.
    HostCommand own = command({"-levelstat"});
    // The port name differs from the one above, and dsda-doom is asked by the same -levelstat
    // word.
    collectStatsOf(own, "dsda-doom", "A");
    EXPECT_EQ(own.arguments, (Arguments{"/usr/games/port", "-levelstat"}));
}

TEST_F(StatsRunOf, ChocolateDoomDumpsIntoTheDirectoryAndOtherPortsAreLeftAlone) {
    HostCommand run = command({"-file", "/w/A.WAD"});
    StatsRun stats = collectStatsOf(run, "chocolate-doom", "A");
    EXPECT_EQ(run.workingDirectory, tree.path("game")) << "its working directory is kept";
    // The dump file is named by an absolute path as the last word, so the port can stay in the
    // game's directory and relative words keep their meaning without being rewritten.
    EXPECT_EQ(run.arguments.back(), tree.path("state/kerdal/runs/A/statdump.txt"));
    EXPECT_EQ(stats.file, run.arguments.back());
    HostCommand gzdoom = command({"-file", "/w/A.WAD"});
    EXPECT_EQ(collectStatsOf(gzdoom, "gzdoom", "A").way, StatsWay::None);
    // Compared with a freshly built command, since the one passed in is the object that would have
    // been changed.
    EXPECT_EQ(gzdoom.arguments, command({"-file", "/w/A.WAD"}).arguments);
    // Where the directory cannot be made, the start goes as it was.
    setenv("XDG_STATE_HOME", "/dev/null/kerdal-test-state", 1);
    HostCommand unmade = command({"-file", "/w/A.WAD"});
    EXPECT_EQ(collectStatsOf(unmade, "woof", "A").way, StatsWay::None);
    EXPECT_EQ(unmade.workingDirectory, tree.path("game"));
}

TEST_F(StatsRunOf, WhatThePortWroteIsReadOnceAndNothingIsLeft) {
    HostCommand run = command({});
    StatsRun stats = collectStatsOf(run, "crispy-doom", "A");
    // The s after E1M3 marks the secret exit, which has to arrive as secretExit and not as part of
    // the level's name.
    tree.writeFile("state/kerdal/runs/A/levelstat.txt", "E1M3s - 1:10.00 (3:00)  K: 5/9  I: 4/4  S: 3/5\n");
    std::vector<FinishedLevel> levels = takeFinishedLevels(stats, true);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_TRUE(levels[0].secretExit);
    EXPECT_FALSE(std::filesystem::exists(tree.path("state/kerdal/runs/A")));
    // The first call removed the directory, so this one finds no file and has to return an empty
    // list instead of failing.
    EXPECT_TRUE(takeFinishedLevels(stats, true).empty()) << "a port that wrote nothing adds nothing";
    // A FIFO planted in its place is never waited on.
    collectStatsOf(run, "crispy-doom", "A");
    // Opening a FIFO to read blocks until someone opens it to write, and nobody does here, so a
    // plain open would hang the test. The collectStatsOf call before it makes the directory again,
    // without which mkfifo would fail.
    ASSERT_EQ(mkfifo(tree.path("state/kerdal/runs/A/levelstat.txt").c_str(), 0600), 0);
    EXPECT_TRUE(takeFinishedLevels(stats, true).empty());
}

} // namespace
