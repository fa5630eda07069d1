// Kerdal waits for the game and comes back: the screen it left as it
// stood, a frame when the game failed, and the log of what it printed.
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "store/play_store.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const ScriptStep ENTER = key(KEY_ENTER_CODE);
using Arguments = std::vector<std::string>;
const ScriptStep DOWN = extendedKey(SCAN_DOWN);

std::string wholeScreen() {
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += screenRow(row) + "|" + screenColors(row, 1, 80) + "\n";
    return screen;
}

class Comeback : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        tree.writeFile("c/wads/A.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
        tree.writeFile("c/wads/B.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
        tree.writeProgram("bin/doom");
        tree.writeFile("iwads/doom2.wad", "IWAD");
        setenv("PATH", tree.path("bin").c_str(), 1);
        setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
    }
    // A fresh run with Kerdal waiting for a game that ends so; the state home in the tree.
    void prepare(const ProgramEnd& end = {}) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        unsetenv("KERDAL_EXEC");
        unsetenv("DOOMPORT");
        setenv("XDG_STATE_HOME", tree.path("state").c_str(), 1);
        setProgramRunEnd(end);
    }
    RunOutcome run(const std::vector<ScriptStep>& script, const ProgramEnd& end = {}) {
        prepare(end);
        setScript(script);
        return runUntilEnd([] { runKerdal(testState()); });
    }
    std::string readLog(const std::string& name) {
        std::ifstream in(tree.path("state/kerdal/logs/" + name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(Comeback, AGameThatEndsWellBringsBackTheScreenAsItStood) {
    run({DOWN, key(' ')});
    std::string before = wholeScreen();
    RunOutcome outcome = run({DOWN, key(' '), ENTER});
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded) << "Kerdal goes on after the game";
    ASSERT_EQ(programsRun().size(), 1u);
    EXPECT_EQ(programsRun()[0].command.program, tree.path("bin/doom"));
    EXPECT_EQ(programsRun()[0].heading.rfind("Kerdal: starting doom with doom2.wad\n  ", 0), 0u) << programsRun()[0].heading;
    EXPECT_NE(programsRun()[0].heading.find("-file " + tree.path("c/wads/B.WAD")), std::string::npos);
    EXPECT_EQ(wholeScreen(), before);
    EXPECT_EQ(noticeShown(" The game ended "), "");
    // The next Enter starts again, from the same screen.
    run({ENTER, ENTER});
    EXPECT_EQ(programsRun().size(), 2u);
}

// A log that cannot be written once the game has ended (a full disk, a
// directory where the file should be) is said, even after a good end.
TEST_F(Comeback, ALogThatCannotBeKeptIsSaidAfterAGoodEndToo) {
    tree.makeDirectory("state/kerdal/logs/A.log/in-the-way");
    run({ENTER});
    std::string frame = noticeShown(" The game ended ");
    EXPECT_EQ(frame.rfind("What it printed is not kept: ", 0), 0u) << frame;
    std::filesystem::remove_all(tree.path("state/kerdal/logs/A.log"));
    run({ENTER});
    EXPECT_EQ(noticeShown(" The game ended "), "");
}

TEST_F(Comeback, AGameThatFailsIsSaidInAFrameWithItsLastLinesAndItsLog) {
    ProgramEnd failed;
    failed.code = 1;
    failed.output = "Doom starting\nW_Init: Init WADfiles.\nR_FlatNumForName: _NOTHING not found\n";
    failed.seconds = 0.4;
    run({ENTER}, failed);
    std::string frame = noticeShown(" The game ended ");
    EXPECT_NE(frame.find("doom status 1"), std::string::npos) << frame;
    EXPECT_NE(frame.find("R_FlatNumForName: _NOTHING not found"), std::string::npos) << frame;
    EXPECT_NE(frame.find(tree.path("state/kerdal/logs/A.log")), std::string::npos) << frame;
    EXPECT_EQ(readLog("A.log"), failed.output);
    // A state home that cannot hold the log: the frame says so, and the game had its start all the same.
    tree.writeFile("plain-file", "");
    prepare(failed);
    setenv("XDG_STATE_HOME", tree.path("plain-file").c_str(), 1);
    setScript({ENTER});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_NE(noticeShown(" The game ended ").find("What it printed is not kept: cannot make"), std::string::npos)
        << noticeShown(" The game ended ");
    // ...and so does the start, for a game that ends well.
    EXPECT_NE(programsRun().back().heading.find("\n  Kerdal: what the game prints is not kept: cannot make"), std::string::npos)
        << programsRun().back().heading;
    EXPECT_EQ(std::filesystem::status(tree.path("state/kerdal/logs/A.log")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Comeback, TheWaysAGameEndsAreSaidAsTheyAre) {
    struct Case {
        ProgramEnd end;
        std::string said; // empty: nothing is said
    } cases[] = {
        {{ProgramEnd::How::Exited, 0, "", "bye\n", 30}, ""},
        {{ProgramEnd::How::Signalled, 11, "", "", 3}, "doom killed by SIGSEGV"},
        {{ProgramEnd::How::NotStarted, 0, "Exec format error", "", 0}, "doom could not be started: Exec format error"},
        // A port that gives up at once with a status of 0 has failed all the same.
        {{ProgramEnd::How::Exited, 0, "", "I_Error: W_GetNumForName: TITLEPIC not found\n", 0.2}, "doom status 0"},
    };
    for (const Case& c : cases) {
        run({ENTER}, c.end);
        if (c.said.empty()) EXPECT_EQ(noticeShown(" The game ended "), "");
        else EXPECT_EQ(noticeShown(" The game ended ").rfind(c.said, 0), 0u) << noticeShown(" The game ended ");
    }
}

// From the level screen the game comes back to the level screen, its
// cursor where it was.
TEST_F(Comeback, FromTheLevelScreenTheLevelScreenComesBack) {
    tree.writeFile("c/wads/A.WAD", buildWad([] {
        std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
        appendLumps(lumps, levelLumps("MAP02", {{THING_PLAYER1}}));
        return lumps;
    }()));
    run({extendedKey(SCAN_F3), DOWN});
    std::string before = wholeScreen();
    run({extendedKey(SCAN_F3), DOWN, ENTER});
    ASSERT_EQ(programsRun().size(), 1u);
    EXPECT_NE(programsRun()[0].heading.find("-warp 02"), std::string::npos) << programsRun()[0].heading;
    EXPECT_EQ(wholeScreen(), before);
}

// A start is remembered: the status row of the file says when it was played,
// in this run and the next.
TEST_F(Comeback, AStartIsRememberedAndTheStatusRowSaysWhen) {
    prepare();
    setenv("KERDAL_STATE", tree.path("state/kerdal.sqlite").c_str(), 1);
    setTestTerminalRows(26);
    setScript({ENTER});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_NE(statusText(1, 80).find("\xfa played just now"), std::string::npos) << statusText(1, 80);
    std::vector<PlayRecord> plays = recentPlays(testState().store);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file.hostPath, tree.path("c/wads/A.WAD"));
    EXPECT_EQ(plays[0].port, "doom");
    EXPECT_EQ(plays[0].level, "MAP01");
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    resetTestRun();
    setenv("KERDAL_STATE", tree.path("state/kerdal.sqlite").c_str(), 1);
    setTestTerminalRows(26);
    setScript({});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_NE(statusText(1, 80).find("played just now"), std::string::npos) << statusText(1, 80);
    setenv("KERDAL_STATE", "", 1);
}

// A port that keeps level statistics is asked for them, in a directory of
// Kerdal's own; what it wrote is read into the store, and the status row
// of the file says how many of its levels are finished.
TEST_F(Comeback, TheLevelsAPortFinishedAreKeptAndTheStatusRowSaysSo) {
    struct Case {
        const char* port;
        const char* writes;
        std::string content;
        Arguments words; // the words the start ends with
    };
    const std::string runs = tree.path("state/kerdal/runs/A");
    const Case cases[] = {
        {"woof", "levelstat.txt",
         "MAP01 - 0:27.60 (0:27)  K: 9/9  I: 4/4  S: 3/5 \r\nMAP07 - 0:10.00 (0:37)  K: 0/0  I: 0/0  S: 0/0\r\n",
         {"-levelstat"}},
        {"chocolate-doom", "-statdump",
         "===========================================\nMAP01\n===========================================\n\n"
         "Time: 0:31 (par: 0:30)\n\nPlayer 1 (Green):\n\tKills: 3 / 9 (33%)\n\tItems: 0\n\tSecrets: 0\n",
         {"-statdump", runs + "/statdump.txt"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(tree.path("state"));
        std::filesystem::remove(tree.path("bin/doom"));
        tree.writeProgram(std::string("bin/") + c.port);
        prepare();
        setenv("KERDAL_STATE", tree.path("state/kerdal.sqlite").c_str(), 1);
        setProgramRunWrites(c.writes, c.content);
        setTestTerminalRows(26);
        setScript({ENTER});
        runUntilEnd([] { runKerdal(testState()); });
        ASSERT_EQ(programsRun().size(), 1u) << c.port;
        const HostCommand& command = programsRun()[0].command;
        EXPECT_EQ(Arguments(command.arguments.end() - static_cast<long>(c.words.size()), command.arguments.end()), c.words);
        if (std::string(c.writes) == "levelstat.txt") {
            EXPECT_EQ(command.workingDirectory, runs);
        }
        EXPECT_NE(statusText(1, 80).find("played just now \xfa 1 of 1 finished"), std::string::npos) << statusText(1, 80);
        std::vector<LevelProgress> progress = progressOf(testState().store, storedFileAt(tree.path("c/wads/A.WAD")));
        ASSERT_FALSE(progress.empty()) << c.port;
        EXPECT_EQ(progress[0].level, "MAP01");
        EXPECT_EQ(progress[0].port, c.port);
        EXPECT_EQ(progress[0].iwad, "doom2.wad");
        EXPECT_FALSE(std::filesystem::exists(runs)) << "what the port wrote is removed, and its directory";
        std::filesystem::remove(tree.path(std::string("bin/") + c.port));
        tree.writeProgram("bin/doom");
    }
    setenv("KERDAL_STATE", "", 1);
}

// A vanilla port that gives up: the frame offers the first installed port
// that plays more, and Enter starts the same file in it.
TEST_F(Comeback, AFailedStartOffersAPortThatPlaysMoreAndEnterTriesIt) {
    std::filesystem::remove(tree.path("bin/doom"));
    tree.writeProgram("bin/chocolate-doom");
    tree.writeProgram("bin/dsda-doom");
    ProgramEnd failed;
    failed.code = 1;
    failed.output = "R_FlatNumForName: _NOTHING not found\n";
    run({ENTER}, failed);
    EXPECT_NE(noticeShown(" The game ended ").find("Enter: try dsda-doom"), std::string::npos)
        << noticeShown(" The game ended ");
    run({ENTER, ENTER}, failed);
    ASSERT_EQ(programsRun().size(), 2u);
    EXPECT_EQ(programsRun()[0].command.program, tree.path("bin/chocolate-doom"));
    EXPECT_EQ(programsRun()[1].command.program, tree.path("bin/dsda-doom"));
    // dsda-doom failing in turn: no port here plays more than it does.
    EXPECT_EQ(noticeShown(" The game ended ").find("Enter: try"), std::string::npos);
}

} // namespace
