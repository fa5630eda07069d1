// Whole-program screen tests: start-up, the grid, keys and mouse, paging.
#include "filelist/file_grid.h"
#include "state/file_page.h"
#include "kerdal_harness.h"
#include "state/navigation_state.h"
#include "wad_writer/wad_writer.h"

#include <cstdio>
#include "case_names.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Zero-padded to three digits, so the names sort in number order up to W999 and each fills the
// four characters that the tests read from a cell. File number n is therefore the entry at place n
// of the directory, and a page that skips 322 files should begin with W322.
std::string wadName(int number) {
    char name[16];
    std::snprintf(name, sizeof(name), "W%03d", number);
    return name;
}

// Each test builds a directory of numbered WADs, runs the whole program on a script of keys and
// mouse events, then reads the screen, the navigation state or the way the run ended. The
// directory must be made before the run, because it also sets the start directory and the drive.
class Navigation : public testing::Test {
  protected:
    TempTree tree;
    // count WAD files W000 to Wnnn in C:\WADS, listed from the start directory C:\START.
    void makeDirectory(int count) {
        // One level MAP01 makes each file a DOOM 2 WAD, which the panel label and the launch tests
        // rely on.
        std::vector<uint8_t> wad = buildWad(levelLumps("MAP01", {{THING_PLAYER1}}));
        tree.makeDirectory("c/wads");
        for (int i = 0; i < count; ++i) tree.writeFile("c/wads/" + wadName(i) + ".WAD", wad);
        tree.makeDirectory("c/start");
        // The four lines are the listing directory, the DOOM 1 directory, the DOOM 2 directory and
        // the extra parameters. Both games share C:\GAMES.
        writeUserConfiguration(tree, "C:\\WADS\r\nC:\\GAMES\r\nC:\\GAMES\r\n-fast\r\n");
        tree.writeFile("c/games/doom2", "#!/bin/sh\n");
        chmod(tree.path("c/games/doom2").c_str(), 0755);
        startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    }
    RunOutcome run(const std::vector<ScriptStep>& script, bool mouse = true) { return runKerdalWith(script, mouse); }
    // The entry name in the highlighted colour, found on the screen.
    std::string highlightedName() {
        // Names are appended without a separator, so two highlighted cells would give eight
        // characters and none an empty string. Comparing with one name thus also checks that the
        // highlight is unique.
        std::string found;
        // The grid is 23 rows (3 to 25) by 7 columns that start 9 apart (1, 10, ... 55), 161 cells
        // in all.
        for (int row = 3; row <= 25; ++row)
            for (int column = 1; column <= 55; column += 9)
                if (colorAt(row, column) == TextColor::LightGrey && screenText(row, column, 1) != " ")
                    found += screenText(row, column, 4);
        return found;
    }
};

TEST_F(Navigation, FirstScreenShowsHeaderPathGridAndPanel) {
    makeDirectory(30);
    run({});
    EXPECT_EQ(screenText(1, 25, 30), "DOOM I & II  Kerdal V1.7:12.94");
    EXPECT_EQ(screenColors(1, 25, 30), std::string(30, '4'));
    EXPECT_EQ(screenText(2, 1, 12), "F1 C:\\WADS  ");
    // Two cells of "F1" and seven of the path make the nine digits; the blank between them in
    // column 3 is left out of the check.
    EXPECT_EQ(screenColors(2, 1, 2) + screenColors(2, 4, 7), "888888888");
    EXPECT_EQ(screenText(3, 64, 1) + screenText(25, 64, 1), "><");
    // Text and colours are joined into one string: W000 in colour 7 is the highlighted entry, and
    // its neighbour W001 below has the ordinary colour 8.
    EXPECT_EQ(screenText(3, 1, 4) + screenColors(3, 1, 4), "W0007777");
    EXPECT_EQ(screenText(4, 1, 4) + screenColors(4, 1, 4), "W0018888");
    // The grid fills downwards first: entry 22 ends the first column on row 25, and entry 23
    // starts the second at row 3, column 10.
    EXPECT_EQ(screenText(25, 1, 4), "W022");
    EXPECT_EQ(screenText(3, 10, 4), "W023");
    EXPECT_EQ(screenText(3, 69, 8), " DOOM 2 ");
    EXPECT_FALSE(cursorVisible());
    // As with the DOS mouse driver, a counter of 0 means that the pointer is shown and a negative
    // one that it is hidden.
    EXPECT_EQ(mousePointerCounter(), 0);
}

TEST_F(Navigation, WithoutAMouseNoArrowsAreDrawn) {
    makeDirectory(3);
    run({extendedKey(SCAN_DOWN)}, false);
    // The two arrow cells must stay blank, while the cursor keys still move the highlight.
    EXPECT_EQ(screenText(3, 64, 1) + screenText(25, 64, 1), "  ");
    EXPECT_EQ(highlightedName(), "W001");
    EXPECT_EQ(mousePointerCounter(), -1);
}

// A script and the state it must lead to. The selected index counts within the page and skip
// counts the files before the page, so the place in the directory is their sum: 23 with a skip of
// 322 is file W345. The first name is what the top left cell must show.
struct PagingCase {
    const char* what;
    int files;
    std::vector<ScriptStep> script;
    int selected;
    int skip;
    const char* firstName;
};

// GoogleTest finds this overload through the namespace of the struct and prints the description
// for a parameter instead of its raw bytes.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Paging : public Navigation, public testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, MovesTheHighlightAndThePageAsTheRulesSay) {
    makeDirectory(GetParam().files);
    run(GetParam().script);
    EXPECT_EQ(testState().navigation.selectedIndex, GetParam().selected) << GetParam().what;
    EXPECT_EQ(testState().navigation.pageSkip, GetParam().skip) << GetParam().what;
    EXPECT_EQ(screenText(3, 1, 4), GetParam().firstName) << GetParam().what;
    // Checks that the screen agrees with the state: the cell computed for the selected index must
    // have the highlight colour. Index 25 is row 5, column 10, for instance.
    EXPECT_EQ(screenColors(gridRowOf(static_cast<uint16_t>(GetParam().selected)), gridColumnOf(static_cast<uint16_t>(GetParam().selected)), 1), "7")
        << GetParam().what;
}

std::vector<ScriptStep> repeat(ScriptStep step, int times) { return std::vector<ScriptStep>(times, step); }
const ScriptStep DOWN = extendedKey(SCAN_DOWN);
const ScriptStep UP = extendedKey(SCAN_UP);
const ScriptStep LEFT = extendedKey(SCAN_LEFT);
const ScriptStep RIGHT = extendedKey(SCAN_RIGHT);
// A click is itself a list of steps, so it is joined to other lists with +. Its arguments are
// column then row, the reverse of screenText and colorAt.
const std::vector<ScriptStep> NEXT_ARROW = leftClick(64, 3);
const std::vector<ScriptStep> PREVIOUS_ARROW = leftClick(64, 25);

// Right moves 23 entries. From entry 0, six presses reach 138 in the last column, and a seventh
// scrolls the page by 23. Of 161 files 138 then remain, so the highlight falls back to 137; of 162
// files 139 remain and 138 stays valid. The next arrow skips 161 files, but on a last page it
// moves the highlight by 23 instead, as from 5 to 28. A click at column 12, row 5 is the third
// cell of the second column, 23 + 2 = 25. In the held name case, Down during the hold gives 26; a
// repeated click would put it back to 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, Paging,
    testing::Values(
        PagingCase{"one file", 1, std::vector<ScriptStep>{DOWN, RIGHT, LEFT, UP} + NEXT_ARROW + PREVIOUS_ARROW, 0, 0,
                   "W000"},
        PagingCase{"up at the top", 30, {UP}, 0, 0, "W000"},
        PagingCase{"down at the end of a page", 3, repeat(DOWN, 5), 2, 0, "W000"},
        PagingCase{"right on a page of 23", 23, {RIGHT}, 0, 0, "W000"},
        PagingCase{"right on a page of 24", 24, {RIGHT}, 23, 0, "W000"},
        PagingCase{"right past a full page drops to the last", 161, repeat(RIGHT, 7), 137, 23, "W023"},
        PagingCase{"right past 162 keeps the cell", 162, repeat(RIGHT, 7), 138, 23, "W023"},
        PagingCase{"down stays in the page", 200, repeat(DOWN, 170), 160, 0, "W000"},
        PagingCase{"left in the first column of a later page", 162, repeat(RIGHT, 7) + repeat(LEFT, 6), 0, 23, "W023"},
        PagingCase{"left scrolls back a column", 162, repeat(RIGHT, 7) + repeat(LEFT, 7), 0, 0, "W000"},
        PagingCase{"left at the start", 30, {LEFT}, 0, 0, "W000"},
        PagingCase{"next arrow on 400 pages on", 400, NEXT_ARROW + NEXT_ARROW, 0, 322, "W322"},
        PagingCase{"next arrow on a last page of 78", 400, NEXT_ARROW + NEXT_ARROW + NEXT_ARROW, 23, 322, "W322"},
        PagingCase{"next arrow on a page of 10", 10, NEXT_ARROW, 9, 0, "W000"},
        PagingCase{"next arrow on 40 from entry 20", 40, repeat(DOWN, 20) + NEXT_ARROW, 20, 0, "W000"},
        PagingCase{"next arrow on 40 from entry 5", 40, repeat(DOWN, 5) + NEXT_ARROW, 28, 0, "W000"},
        PagingCase{"previous arrow from entry 30", 40, repeat(DOWN, 30) + PREVIOUS_ARROW, 7, 0, "W000"},
        PagingCase{"previous arrow from entry 10", 40, repeat(DOWN, 10) + PREVIOUS_ARROW, 0, 0, "W000"},
        // Past the last page the previous page stays, and one more "<" is needed.
        PagingCase{"next arrow past the end", 161, NEXT_ARROW + NEXT_ARROW, 0, 322, "W000"},
        PagingCase{"back needs an extra click", 161, NEXT_ARROW + NEXT_ARROW + PREVIOUS_ARROW, 0, 161, "W000"},
        PagingCase{"previous arrow pages back", 400, NEXT_ARROW + repeat(DOWN, 3) + PREVIOUS_ARROW, 3, 0, "W000"},
        PagingCase{"click on a name", 60, leftClick(12, 5), 25, 0, "W000"},
        PagingCase{"click on an empty cell", 30, leftClick(12, 20), 0, 0, "W000"},
        PagingCase{"click at column 63 of row 3", 161, leftClick(63, 3), 138, 0, "W000"},
        PagingCase{"click at column 65", 30, leftClick(65, 5), 0, 0, "W000"},
        PagingCase{"click on row 1", 30, leftClick(10, 1), 0, 0, "W000"},
        PagingCase{"click at row 2, column 64", 30, leftClick(64, 2), 0, 0, "W000"},
        // An arrow acts on the press and, held, repeats after 400 ms and then
        // every 100 ms; on a name the button acts once.
        PagingCase{"short click on the next arrow", 400,
                   {mouseAt(MOUSE_LEFT, 64, 3), idle(100), idle(200), mouseAt(0, 64, 3)}, 0, 161, "W161"},
        PagingCase{"held next arrow", 1000,
                   {mouseAt(MOUSE_LEFT, 64, 3), idle(399), idle(1), idle(100), idle(100), mouseAt(0, 64, 3)}, 0, 483,
                   "W483"},
        PagingCase{"held name", 60, {mouseAt(MOUSE_LEFT, 12, 5), idle(), DOWN, mouseAt(0, 12, 5)}, 26, 0, "W000"}),
    NamedBy<&PagingCase::what>{});

TEST_F(Navigation, RightButtonLaunchesWhereverThePointerIs) {
    makeDirectory(5);
    // Column 70 lies right of the grid and both buttons go down in one event, so neither the
    // position nor the left button may keep the right one from launching.
    RunOutcome outcome = run({DOWN, mouseAt(MOUSE_RIGHT | MOUSE_LEFT, 70, 20)});
    // Fatal on purpose: the command is worth reading only if the run ended by starting a game.
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced);
    EXPECT_EQ(outcome.command.arguments.back(), "-fast");
}

TEST_F(Navigation, RightPressWhileALeftClickIsHeldDoesNotLaunch) {
    makeDirectory(5);
    // The right button joins while the left is still down on W001. Esc must then end the run, and
    // its exit code 1 shows that the program was still waiting for input after the release.
    RunOutcome outcome = run({mouseAt(MOUSE_LEFT, 2, 4), mouseAt(MOUSE_LEFT | MOUSE_RIGHT, 2, 4), mouseAt(0, 2, 4),
                              key(KEY_ESC_CODE)});
    EXPECT_EQ(outcome.end, RunOutcome::End::Exited);
    EXPECT_EQ(outcome.exitCode, 1);
}

// The preparation is a plain function pointer, so the lambdas given for it cannot capture
// anything; they get the tree as their argument.
struct EmptyCase {
    const char* what;
    void (*prepare)(const TempTree&);
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class EmptyDirectory : public Navigation, public testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyDirectory, ShowsTheMessageAndBlocksEveryMove) {
    tree.makeDirectory("c/wads");
    // Runs once C:\WADS exists and before the program starts, so whatever it adds is there when
    // the directory is read.
    GetParam().prepare(tree);
    tree.writeFile("c/start/KERDAL.CFG", "C:\\WADS\n");
    startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    // Tries cursor keys, both arrows and a click on the message itself; the checks below then
    // expect the message still in place and row 4 blank.
    run(std::vector<ScriptStep>{DOWN, RIGHT} + NEXT_ARROW + PREVIOUS_ARROW + leftClick(3, 3));
    EXPECT_EQ(screenText(3, 1, 19), "No WAD-File found !");
    EXPECT_EQ(screenColors(3, 1, 19), std::string(19, '1'));
    EXPECT_EQ(screenText(3, 69, 8), " DOOM 1 ");
    EXPECT_EQ(screenColors(3, 69, 8), "88888888");
    EXPECT_EQ(testState().page.noWadFound, true);
    EXPECT_EQ(screenText(4, 1, 62), std::string(62, ' '));
    // With no file to play, Enter ends the program with code 0 and starts no game, whereas Esc
    // gives 1.
    RunOutcome outcome = run({key(KEY_ENTER_CODE)});
    ASSERT_EQ(outcome.end, RunOutcome::End::Exited) << GetParam().what;
    EXPECT_EQ(outcome.exitCode, 0);
}

// The second case has a fitting name but is no file, and the third is a file whose name begins
// with a dot. Both must count as an empty directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyDirectory,
    testing::Values(EmptyCase{"nothing at all", [](const TempTree&) {}},
                    EmptyCase{"a directory named like a WAD", [](const TempTree& t) { t.makeDirectory("c/wads/X.WAD"); }},
                    EmptyCase{"a hidden WAD", [](const TempTree& t) { t.writeFile("c/wads/.hidden.wad", "PWAD"); }}),
    NamedBy<&EmptyCase::what>{});

} // namespace
