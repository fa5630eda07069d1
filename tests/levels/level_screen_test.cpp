// F3: the level screen's rows, its cursor and skill, Esc putting the screen
// back cell by cell, and Enter on the level under the cursor.
#include "kerdal_harness.h"
#include "platform/dos/dos.h"
#include "shell/run_kerdal.h"
#include "store/play_store.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

const ScriptStep F3 = extendedKey(SCAN_F3);
const ScriptStep DOWN = extendedKey(SCAN_DOWN);
const ScriptStep ESC = key(KEY_ESC_CODE);

std::vector<uint8_t> asBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class LevelScreen : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}, {THING_PLAYER2}});
        std::vector<Thing> arena{{THING_PLAYER1}};
        for (int i = 0; i < 6; ++i) arena.push_back({THING_DEATHMATCH});
        appendLumps(lumps, levelLumps("MAP02", arena));
        appendLumps(lumps, {{"MAP03", {}}, {"TEXTMAP", asBytes("thing { type = 1; skill3 = true; }")}, {"ENDMAP", {}}});
        lumps.push_back({"UMAPINFO", asBytes("map MAP01 { levelname = \"The Gate\" author = \"Ann\" }\n"
                                             "map MAP02 { levelname = \"Arena\" }")});
        tree.writeFile("c/wads/GATE.WAD", buildWad(lumps));
        tree.writeFile("c/wads/GATE.TXT", "Title : Gate Pack\nAuthor : Ann Smith\n");
        tree.writeProgram("bin/doom");
        tree.writeFile("iwads/doom2.wad", "IWAD");
        setenv("PATH", tree.path("bin").c_str(), 1);
        setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    }
    RunOutcome run(const std::vector<ScriptStep>& script) {
        resetTestRun();
        unsetenv("DOOMPORT");
        setScript(script);
        return runUntilEnd([] { runKerdal(testState()); });
    }
    // The same, with a store in the tree that keeps the choices between runs.
    RunOutcome runRemembering(const std::vector<ScriptStep>& script) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        unsetenv("DOOMPORT");
        setenv("KERDAL_STATE", tree.path("state.sqlite").c_str(), 1);
        setScript(script);
        return runUntilEnd([] { runKerdal(testState()); });
    }
};

TEST_F(LevelScreen, ALongTitleGivesWayToTheAuthor) {
    tree.writeFile("c/wads/GATE.TXT", "Title : " + std::string(90, 'T') + "\nAuthor : Ann Smith\n");
    run({F3});
    // The row comes to exactly 80 columns: 7 for the label, 54 of the 90 letters, 1 for the mark
    // that shows the cut, and 18 for the gap and the author.
    EXPECT_EQ(screenText(2, 1, 80), "Title  " + std::string(54, 'T') + "\xaf  Author Ann Smith");
}

TEST_F(LevelScreen, CountsEveryDeathmatchStartAndEveryLevelAPortPlays) {
    std::vector<Thing> crowd{{THING_PLAYER1}, {THING_PLAYER2}, {THING_PLAYER3}, {THING_PLAYER4}, {3004, 4}};
    // The counts are too large for narrow types: 300 does not fit in a byte, nor 33000 in a signed
    // 16-bit number, which ends at 32767.
    for (int i = 0; i < 300; ++i) crowd.push_back({THING_DEATHMATCH});
    std::vector<Thing> arena;
    for (int i = 0; i < 33000; ++i) arena.push_back({THING_DEATHMATCH});
    std::vector<WadLump> lumps = levelLumps("MAP01", crowd);
    appendLumps(lumps, levelLumps("MAP33", arena));
    tree.writeFile("c/wads/GATE.WAD", buildWad(lumps));
    run({F3});
    EXPECT_EQ(screenText(7, 62, 18), "doom   1234 dm 300");
    EXPECT_EQ(screenText(8, 1, 5), "MAP33");
    // The player column is blank, as this level has deathmatch starts only. Five digits reach
    // column 80, so dm stands one column further left than in the row above.
    EXPECT_EQ(screenText(8, 62, 19), "doom       dm 33000");
}

TEST_F(LevelScreen, ShowsTheFileItsNeedsAndOneLevelARow) {
    run({F3});
    EXPECT_EQ(screenText(1, 1, 2), "F3");
    EXPECT_EQ(screenText(1, 37, 8), "GATE.WAD");
    EXPECT_EQ(colorAt(1, 37), TextColor::Red);
    EXPECT_EQ(screenText(2, 1, 45), "Title  Gate Pack  Author Ann Smith           ");
    EXPECT_EQ(screenText(3, 1, 31), "Needs  ZDoom: MAP03: UDMF map  ");
    EXPECT_EQ(screenText(4, 1, 33), "Enter  starts doom with doom2.wad");
    EXPECT_EQ(screenText(5, 1, 25), "Skill  the port's default");
    // The spacing fixes the columns the other tests read: the name at 8, the author at 43, the
    // format at 62 and the starts at 69.
    EXPECT_EQ(screenText(6, 1, 74), "Level  Name" + std::string(31, ' ') + "Author" + std::string(13, ' ') + "Format Starts");
    EXPECT_EQ(screenText(7, 1, 80), "MAP01  The Gate" + std::string(27, ' ') + "Ann" + std::string(16, ' ') +
                                        "doom   12  " + std::string(8, ' '));
    EXPECT_EQ(screenText(8, 1, 80), "MAP02  Arena" + std::string(49, ' ') + "doom   1    dm 6   ");
    EXPECT_EQ(screenText(9, 1, 73), "MAP03" + std::string(56, ' ') + "udmf   1    ");
    // The level under the cursor is light grey and the others dark grey; other tests use this
    // colour to find the cursor.
    EXPECT_EQ(colorAt(7, 1), TextColor::LightGrey);
    EXPECT_EQ(colorAt(8, 1), TextColor::DarkGrey);
    EXPECT_EQ(screenText(25, 67, 13), " level 1 of 3");
}

// The levels the store knows finished: a check mark and the best time in a
// Best column the names give way to, the count on the first row, and a
// level finished that the file lacks after the file's own.
TEST_F(LevelScreen, LevelsFinishedShowTheirBestTimesAndTheirCount) {
    FinishedLevel gate;
    gate.level = "MAP01";
    gate.centiseconds = 2760;
    FinishedLevel beyond = gate;
    beyond.level = "MAP07";
    {
        setenv("KERDAL_STATE", tree.path("state.sqlite").c_str(), 1);
        PlayStore store = openPlayStore();
        recordFinishedLevels(store, {storedFileAt(tree.path("c/wads/GATE.WAD")), "doom2.wad", "woof", 3, 1000,
                                     {gate, beyond}});
    }
    runRemembering({F3});
    EXPECT_EQ(screenText(1, 66, 15), "1 of 3 finished");
    EXPECT_EQ(screenText(1, 37, 8), "GATE.WAD") << "the name stays centred";
    EXPECT_EQ(screenText(6, 1, 37), "Level  Name" + std::string(21, ' ') + "Best ");
    EXPECT_EQ(screenText(7, 1, 42), "MAP01  The Gate" + std::string(17, ' ') + "\xfb 0:27    ");
    EXPECT_EQ(screenText(7, 43, 3), "Ann");
    EXPECT_EQ(screenText(8, 33, 9), std::string(9, ' ')) << "MAP02 was not finished";
    EXPECT_EQ(screenText(10, 1, 38), "MAP07  not a level of the file  \xfb 0:27");
    // A file the store knows nothing of keeps the screen it always had.
    setenv("KERDAL_STATE", tree.path("other.sqlite").c_str(), 1);
    run({F3});
    EXPECT_EQ(screenText(6, 1, 74), "Level  Name" + std::string(31, ' ') + "Author" + std::string(13, ' ') + "Format Starts");
    EXPECT_EQ(screenText(1, 66, 15), std::string(15, ' '));
    setenv("KERDAL_STATE", "", 1);
}

// What Enter would do on the level under the cursor, whole, on as many
// rows as it takes; Enter on it then says so over this screen and stays.
TEST_F(LevelScreen, TheEnterRowSaysWhyNothingWouldStartAndEnterStays) {
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER2}});
    appendLumps(lumps, levelLumps("MAP02", {{THING_PLAYER1}}));
    tree.writeFile("c/wads/GATE.WAD", buildWad(lumps));
    RunOutcome outcome = run({F3, key(KEY_ENTER_CODE)});
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded);
    EXPECT_EQ(refusalShown(), "MAP01 of GATE.WAD has no player 1 start, so no port can start it; choose another level");
    run({F3});
    EXPECT_EQ(screenRow(4), "Enter  MAP01 of GATE.WAD has no player 1 start, so no port can start it; choose ");
    EXPECT_EQ(screenText(5, 1, 40), "       another level                    ");
    EXPECT_EQ(screenText(6, 1, 5), "Skill");
    EXPECT_EQ(screenText(7, 1, 5), "Level");
    EXPECT_EQ(screenText(8, 1, 5), "MAP01");
    run({F3, DOWN});
    EXPECT_EQ(screenText(4, 1, 33), "Enter  starts doom with doom2.wad");
    EXPECT_EQ(screenText(6, 1, 5), "Level");
}

// A start past the analysis's budget of TEXTMAP bytes: the level is not
// said to have no things; Enter starts it and the Enter row says why it
// cannot tell.
TEST_F(LevelScreen, ALevelWhoseThingsLiePastTheBudgetIsStartedAndSaidSo) {
    std::string textmap = "namespace = \"zdoom\";\n" + std::string(9u << 20, ' ') + "thing { type = 1; skill3 = true; }";
    tree.writeFile("c/wads/GATE.WAD", buildWad({{"MAP01", {}}, {"TEXTMAP", asBytes(textmap)}, {"ENDMAP", {}}}));
    run({F3});
    EXPECT_EQ(screenText(4, 1, 80),
              "Enter  starts doom with doom2.wad; MAP01: its things were not read to the end   ");
    EXPECT_EQ(run({key(KEY_ENTER_CODE)}).end, RunOutcome::End::Replaced) << refusalShown();
}

// P steps the port kept for the file through the installed ports that play
// it and round to the automatic choice; Enter from the list takes it too,
// and a kept port gone from the host is dropped with a line saying so.
TEST_F(LevelScreen, PChoosesThePortKeptForTheFile) {
    tree.writeFile("c/wads/GATE.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    std::filesystem::remove(tree.path("bin/doom"));
    tree.writeProgram("bin/chocolate-doom");
    tree.writeProgram("bin/dsda-doom");
    runRemembering({F3});
    EXPECT_EQ(screenText(4, 1, 44), "Enter  starts chocolate-doom with doom2.wad ");
    runRemembering({F3, key('p')});
    EXPECT_EQ(screenText(4, 1, 68), "Enter  starts chocolate-doom with doom2.wad; your choice of port (P)");
    runRemembering({F3, key('p')});
    EXPECT_EQ(screenText(4, 1, 63), "Enter  starts dsda-doom with doom2.wad; your choice of port (P)");
    RunOutcome started = runRemembering({key(KEY_ENTER_CODE)});
    EXPECT_EQ(started.command.program, tree.path("bin/dsda-doom")) << "Enter from the list takes the choice";
    runRemembering({F3, key('P')});
    EXPECT_EQ(screenText(4, 1, 80), "Enter  starts chocolate-doom with doom2.wad" + std::string(37, ' '));
    runRemembering({F3, key('p'), key('p')});
    std::filesystem::remove(tree.path("bin/dsda-doom"));
    runRemembering({F3});
    std::string enterRows = screenRow(4) + screenRow(5) + screenRow(6);
    EXPECT_NE(enterRows.find("dsda-doom, the port chosen for"), std::string::npos) << enterRows;
    EXPECT_NE(enterRows.find("GATE.WAD, is no longer installed or does not play it: the choice is"), std::string::npos) << enterRows;
    setenv("KERDAL_STATE", "", 1);
}

// I steps the IWAD kept for the file through every IWAD of its game found.
TEST_F(LevelScreen, IChoosesTheIwadKeptForTheFile) {
    tree.writeFile("c/wads/GATE.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    tree.writeFile("iwads/freedoom2.wad", "IWAD");
    runRemembering({F3, key('i')});
    EXPECT_EQ(screenText(4, 1, 58), "Enter  starts doom with doom2.wad; your choice of IWAD (I)");
    runRemembering({F3, key('I')});
    EXPECT_EQ(screenText(4, 1, 62), "Enter  starts doom with freedoom2.wad; your choice of IWAD (I)");
    RunOutcome started = runRemembering({key(KEY_ENTER_CODE)});
    EXPECT_EQ(started.command.arguments.at(2), tree.path("iwads/freedoom2.wad"));
    runRemembering({F3, key('i')});
    EXPECT_EQ(screenText(4, 1, 34), "Enter  starts doom with doom2.wad ");
    setenv("KERDAL_STATE", "", 1);
}

// With files marked, the levels of the whole set in load order, each row
// naming its file; a later file's level replaces an earlier one's.
TEST_F(LevelScreen, ShowsTheLevelsOfTheMarkedSet) {
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    appendLumps(lumps, levelLumps("MAP05", {{THING_PLAYER1}}));
    tree.writeFile("c/wads/A.WAD", buildWad(lumps));
    run({key(' '), extendedKey(SCAN_DOWN), F3});
    EXPECT_EQ(screenText(6, 43, 6), "File  ");
    // MAP01 is in both files and only GATE.WAD's counts. It is listed at that file's place, which
    // leaves MAP05 as the first row. The file name stands in column 43, where a single file's
    // screen has the author.
    EXPECT_EQ(screenText(7, 1, 5) + screenText(7, 43, 5), "MAP05A.WAD");
    EXPECT_EQ(screenText(8, 1, 5) + screenText(8, 43, 8), "MAP01GATE.WAD");
    EXPECT_EQ(screenText(9, 1, 5), "MAP02");
    EXPECT_NE(screenRow(4).find("files A.WAD, GATE.WAD"), std::string::npos) << screenRow(4);
}

TEST_F(LevelScreen, TheCursorMovesAndTheSkillIsChosen) {
    // Three steps down from the first of three levels: the cursor stops on the last one, at row 9,
    // and does not wrap round.
    run({F3, DOWN, DOWN, DOWN, key('3')});
    EXPECT_EQ(colorAt(9, 1), TextColor::LightGrey);
    EXPECT_EQ(colorAt(7, 1), TextColor::DarkGrey);
    EXPECT_EQ(screenText(5, 1, 8), "Skill  3");
    // End and Home bring the cursor back to the first level, so only the click on row 8 can have
    // put it on the second.
    run(std::vector<ScriptStep>{F3, extendedKey(SCAN_END), extendedKey(SCAN_HOME)} + leftClick(3, 8));
    EXPECT_EQ(colorAt(8, 1), TextColor::LightGrey);
}

TEST_F(LevelScreen, EscOrF3PutsTheScreenBackCellByCell) {
    for (const ScriptStep& leave : {ESC, F3}) {
        // An empty script gives the screen as it is before F3. The level cursor and the skill are
        // then changed, so that traces of either would show in the comparison.
        run({});
        ScreenSnapshot before = takeScreenSnapshot();
        run({F3, DOWN, key('4'), leave});
        ScreenSnapshot after = takeScreenSnapshot();
        EXPECT_EQ(std::memcmp(before.cells, after.cells, sizeof(before.cells)), 0);
        EXPECT_EQ(after.cursorShown, before.cursorShown);
    }
}

TEST_F(LevelScreen, EnterPlaysTheLevelUnderTheCursorWithTheSkill) {
    RunOutcome outcome = run({F3, DOWN, key('4'), key(KEY_ENTER_CODE)});
    // Replaced means the program handed over to the port, and only then is there a command to
    // compare.
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced);
    // One step down selects MAP02, whose number is passed to -warp as 02, with its leading zero.
    // The vectors are compared in order, so moving an argument fails the test too.
    std::vector<std::string> expected{tree.path("bin/doom"), "-iwad", tree.path("iwads/doom2.wad"), "-warp", "02",
                                      "-skill", "4", "-file", tree.path("c/wads/GATE.WAD")};
    EXPECT_EQ(outcome.command.arguments, expected);
}

} // namespace
