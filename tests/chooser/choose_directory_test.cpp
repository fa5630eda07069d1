// The path line editor on real directory trees with two drives.
#include "kerdal_harness.h"
#include "platform/dos/dos.h"
#include "wad_writer/wad_writer.h"

#include <gtest/gtest.h>

namespace {

using Script = std::vector<ScriptStep>;
const ScriptStep F1 = extendedKey(SCAN_F1);
const ScriptStep DOWN = extendedKey(SCAN_DOWN);
const ScriptStep UP = extendedKey(SCAN_UP);
const ScriptStep LEFT = extendedKey(SCAN_LEFT);
const ScriptStep RIGHT = extendedKey(SCAN_RIGHT);
const ScriptStep DEL = extendedKey(SCAN_DELETE);
const ScriptStep BACKSPACE = key(KEY_BACKSPACE_CODE);
const ScriptStep ENTER = key(KEY_ENTER_CODE);

// The text has to be copied into a std::string before releaseText is given the pointer.
std::string currentPath() {
    char* path = currentDirectory(nullptr, 0);
    std::string text = path;
    releaseText(path);
    return text;
}

// Takes the 77 columns from column 4 of row 2 and drops the trailing blanks. On a blank row
// find_last_not_of gives npos, which plus 1 wraps to 0, so the result is empty.
std::string pathLine() {
    std::string line = screenText(2, 4, 77);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

class Chooser : public testing::Test {
  protected:
    TempTree tree;
    // KERDAL.CFG names C:\WADS although the program starts in c/start. Of the three subdirectories
    // there, one needs a short DOS name and only gamma holds a WAD.
    void SetUp() override {
        tree.writeFile("c/wads/ONE.WAD", buildWad({}));
        tree.makeDirectory("c/wads/alpha");
        tree.makeDirectory("c/wads/Beta Maps");
        tree.writeFile("c/wads/gamma/G.WAD", buildWad({}));
        tree.makeDirectory("c/games");
        tree.writeFile("d/more/B.WAD", buildWad({}));
        tree.writeFile("c/start/KERDAL.CFG", "C:\\WADS\n");
        startDosAt("C=" + tree.path("c") + ";D=" + tree.path("d"), tree.path("c/start"));
    }
    // Opens the editor with F1 before the given keys; a test that opens it another way has to call
    // runKerdalWith itself.
    void run(const std::vector<ScriptStep>& keys) { runKerdalWith(std::vector<ScriptStep>{F1} + keys); }
};

TEST_F(Chooser, OpensWithTheCurrentPathInLightGreyAndTheCursorAfterIt) {
    run({});
    EXPECT_EQ(pathLine(), "C:\\WADS");
    EXPECT_EQ(screenColors(2, 4, 7), "7777777");
    EXPECT_TRUE(cursorVisible());
    EXPECT_EQ(textColumn(), 11);
}

TEST_F(Chooser, DownDownUpBrowsesAndRightEnters) {
    run({DOWN});
    EXPECT_EQ(pathLine(), "C:\\WADS\\ALPHA");
    run({DOWN, DOWN});
    EXPECT_EQ(pathLine(), "C:\\WADS\\BETAMA~1");
    run({DOWN, DOWN, DOWN, DOWN});
    EXPECT_EQ(pathLine(), "C:\\WADS\\GAMMA"); // the browsing stops at the last one
    // Two Downs reach BETAMA~1, the first Up returns to ALPHA and the second has nowhere further
    // to go. A candidate is only shown: the current directory stays until Right or Enter.
    run({DOWN, DOWN, UP, UP});
    EXPECT_EQ(pathLine(), "C:\\WADS\\ALPHA");
    EXPECT_EQ(currentPath(), "C:\\WADS");
    run({DOWN, DOWN, RIGHT});
    EXPECT_EQ(currentPath(), "C:\\WADS\\BETAMA~1");
}

TEST_F(Chooser, EnterOnABrowsedDirectoryListsItsFiles) {
    run({DOWN, DOWN, DOWN, ENTER});
    EXPECT_EQ(currentPath(), "C:\\WADS\\GAMMA");
    EXPECT_EQ(pathLine(), "C:\\WADS\\GAMMA");
    EXPECT_EQ(screenColors(2, 4, 13), std::string(13, '8'));
    EXPECT_FALSE(cursorVisible());
    EXPECT_EQ(screenText(3, 1, 2), "G ");
}

TEST_F(Chooser, RootBrowsingAndLeft) {
    // The typed root is browsed at once, without Right or Enter first; GAMES comes before START
    // and WADS.
    run(Script{DEL} + typed("C:\\") + DOWN);
    EXPECT_EQ(pathLine(), "C:\\GAMES");
    run({LEFT});
    EXPECT_EQ(pathLine(), "C:\\");
    // The root has no parent, so a further Left stays there.
    run({LEFT, LEFT});
    EXPECT_EQ(currentPath(), "C:\\");
    run({DOWN, LEFT});  // with a candidate shown: the parent of the current directory
    EXPECT_EQ(pathLine(), "C:\\");
}

TEST_F(Chooser, DelThenEnterReturnsToTheEntryDirectory) {
    run({DEL});
    EXPECT_EQ(pathLine(), "");
    EXPECT_EQ(textColumn(), 4);
    run({DEL, ENTER});
    EXPECT_EQ(currentPath(), "C:\\WADS");
    EXPECT_EQ(pathLine(), "C:\\WADS");
}

TEST_F(Chooser, TypedPathIsEchoedInUpperCaseAndResolvedOnRight) {
    run(Script{DEL} + typed("d:\\more"));
    EXPECT_EQ(pathLine(), "D:\\MORE");
    EXPECT_EQ(textColumn(), 11);
    run(Script{DEL} + typed("d:\\more") + RIGHT);
    EXPECT_EQ(currentPath(), "D:\\MORE");
    run(Script{DEL} + typed("d:\\more") + ENTER);
    EXPECT_EQ(screenText(3, 1, 2), "B ");
}

TEST_F(Chooser, PathThatDoesNotExist) {
    run(Script{DEL} + typed("C:\\NOPE") + RIGHT);
    EXPECT_EQ(pathLine(), "C:\\WADS");
    run(Script{DEL} + typed("D:\\NOPE") + ENTER);
    EXPECT_EQ(currentPath(), "C:\\WADS");
}

// Esc cancels the edit, even after the chooser has moved on: back to the
// directory where the call began, and no control code in the path.
TEST_F(Chooser, EscCancelsTheEdit) {
    // Right has already made BETAMA~1 current, so Esc has a real change of directory to undo.
    run({DOWN, DOWN, RIGHT, key(KEY_ESC_CODE)});
    EXPECT_EQ(currentPath(), "C:\\WADS");
    EXPECT_EQ(pathLine(), "C:\\WADS");
    EXPECT_FALSE(cursorVisible());
    // The first Esc closes the editor that run opened, so F1 has to open it again. The letter is
    // appended in upper case and the Tab adds nothing.
    run({key(KEY_ESC_CODE), F1, key('a'), key(KEY_TAB_CODE)});
    EXPECT_EQ(pathLine(), "C:\\WADSA");
}

TEST_F(Chooser, SeventyEighthCharacterIsIgnored) {
    run(Script{DEL} + typed(std::string(80, 'q')));
    EXPECT_EQ(screenText(2, 4, 77), std::string(77, 'Q'));
    EXPECT_EQ(screenText(3, 1, 1), "O"); // the grid below is untouched
}

TEST_F(Chooser, BackspaceErasesIntoACandidatesName) {
    // An edited candidate becomes ordinary text: the 13 characters of C:\WADS\ALPHA less two leave
    // 11, which puts the cursor at column 15.
    run({DOWN, BACKSPACE, BACKSPACE});
    EXPECT_EQ(pathLine(), "C:\\WADS\\ALP");
    EXPECT_EQ(textColumn(), 4 + 11);
    run(Script{DOWN} + typed("x"));
    EXPECT_EQ(pathLine(), "C:\\WADS\\ALPHAX");
    // Nine Backspaces meet the seven characters of C:\WADS; the two left over do nothing.
    run({BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE, BACKSPACE});
    EXPECT_EQ(pathLine(), "");
}

TEST_F(Chooser, LongPathsAreHeldWholeAndShownByTheirEnd) {
    std::string host = "c/wads";
    std::string dos = "C:\\WADS";
    // C:\WADS has 7 characters, ten parts add 7 each with their backslash and three add 8, which
    // makes 101. Each part stays within eight characters, so none needs a short DOS name.
    for (int i = 0; i < 13; ++i) {
        host += "/DEPTH" + std::to_string(i);
        dos += "\\DEPTH" + std::to_string(i);
    }
    tree.writeFile(host + "/LAST/L.WAD", buildWad({}));
    tree.writeFile("c/start/KERDAL.CFG", dos + "\n");
    startDosAt("C=" + tree.path("c") + ";D=" + tree.path("d"), tree.path("c/start"));
    ASSERT_GT(dos.size(), 77u);
    run({DOWN});
    std::string withCandidate = dos + "\\LAST";
    // With \LAST the path has 106 characters. A left guillemet of code page 437 marks the cut in
    // the first column, which leaves 76 for the end of the path.
    EXPECT_EQ(screenText(2, 4, 77), "\xAE" + withCandidate.substr(withCandidate.size() - 76));
    EXPECT_EQ(screenText(3, 1, 19), "No WAD-File found !"); // row 3 untouched by the path
    run({DOWN, ENTER});
    EXPECT_EQ(currentPath(), withCandidate);
    EXPECT_EQ(screenText(3, 1, 2), "L ");
    startDosAt("C=" + tree.path("c") + ";D=" + tree.path("d"), tree.path("c/start"));
    // Eight Backspaces remove exactly \DEPTH12. That Right then enters the parent shows that the
    // hidden start of the path was kept.
    run(std::vector<ScriptStep>(8, BACKSPACE) + RIGHT);
    EXPECT_EQ(currentPath(), dos.substr(0, dos.size() - 8));
}

TEST_F(Chooser, ClickOnThePathRowOpensIt) {
    // Column 20 is right of the path, which ends at column 10, so the blank part of the row takes
    // the click as well.
    runKerdalWith(leftClick(20, 2) + DOWN);
    EXPECT_EQ(pathLine(), "C:\\WADS\\ALPHA");
}

} // namespace
