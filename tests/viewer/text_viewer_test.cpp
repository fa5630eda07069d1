// F2: the WAD's text file on the whole screen, and the screen put back.
#include "kerdal_harness.h"
#include "wad_writer/wad_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const ScriptStep F2 = extendedKey(SCAN_F2);
const ScriptStep ESC = key(KEY_ESC_CODE);

std::vector<ScriptStep> times(int count, const ScriptStep& step) { return std::vector<ScriptStep>(count, step); }

class TextViewer : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override { tree.writeFile("c/wads/T.WAD", buildWad(levelLumps("MAP01", {}))); }
    // Runs the program on the listing until the script ends.
    void run(const std::vector<ScriptStep>& script) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        runKerdalWith(script);
    }
    std::string numberedLines(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
        return text;
    }
};

TEST_F(TextViewer, ShowsTheTextAsDosWould) {
    std::string art = "\xc9\xcd\xcd\xbb"; // a box corner in code page 437
    tree.writeFile("c/wads/t.txt", "Title\r\n\tTabbed\r\n" + std::string(85, 'x') + "\n" + art + " \x01\x0d!\n" +
                                       "Last\x1aHidden after Ctrl-Z\n");
    run({F2});
    EXPECT_EQ(screenText(1, 1, 2), "F2");
    EXPECT_EQ(screenText(1, 38, 5), "T.TXT");
    EXPECT_EQ(colorAt(1, 38), TextColor::Red);
    EXPECT_EQ(screenText(2, 1, 6), "Title ");
    EXPECT_EQ(screenText(3, 1, 15), "        Tabbed ");
    EXPECT_EQ(screenRow(4), std::string(80, 'x'));
    EXPECT_EQ(screenText(5, 1, 6), "xxxxx ");
    // A lone CR ends a line, as classic Mac OS writes them.
    EXPECT_EQ(screenText(6, 1, 7), art + " \x01 ");
    EXPECT_EQ(screenText(7, 1, 2), "! ");
    EXPECT_EQ(screenText(8, 1, 6), "Last  ");
    EXPECT_EQ(screenText(25, 1, 36), "Up Down PgUp PgDn Home End  Esc back");
    EXPECT_EQ(screenText(25, 67, 14), "line 1-7 of 7 ");
    EXPECT_FALSE(cursorVisible());
}

TEST_F(TextViewer, ATextOfTheUsualSizeIsCountedFromTheFirstScreen) {
    std::string text;
    for (int line = 1; line <= 59; ++line) text += "line " + std::to_string(line) + "\r\n";
    tree.writeFile("c/wads/T.TXT", text);
    run({extendedKey(SCAN_F2)});
    EXPECT_EQ(screenText(25, 65, 16), "line 1-23 of 59 ");
}

TEST_F(TextViewer, AUtf8FileIsShownInCodePage437) {
    tree.writeFile("c/wads/T.TXT", "caf\xc3\xa9 \xe2\x94\x80 \xe2\x82\xac\n"
                                   // typographic characters code page 437 lacks, as their nearest ASCII
                                   "\xe2\x80\x94 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x98s\xe2\x80\x99 \xe2\x80\xa6\n");
    run({F2});
    EXPECT_EQ(screenText(2, 1, 8), "caf\x82 \xc4 ?");
    EXPECT_EQ(screenText(3, 1, 14), "- \"q\" 's' ... ");
}

TEST_F(TextViewer, ScrollsToBothEndsWithKeysAndWheel) {
    tree.writeFile("c/wads/T.TXT", numberedLines(100));
    run({F2, extendedKey(SCAN_END)});
    EXPECT_EQ(screenText(2, 1, 7), "line 78");
    EXPECT_EQ(screenText(24, 1, 8), "line 100");
    EXPECT_EQ(screenText(25, 62, 18), "line 78-100 of 100");
    EXPECT_EQ(colorAt(25, 62), TextColor::LightGrey);
    run(std::vector<ScriptStep>{F2, extendedKey(SCAN_END), extendedKey(SCAN_HOME), extendedKey(SCAN_DOWN),
                                extendedKey(SCAN_PAGE_DOWN), wheel(2), extendedKey(SCAN_UP)});
    EXPECT_EQ(screenText(2, 1, 8), "line 30 ");
    run(std::vector<ScriptStep>{F2} + times(6, extendedKey(SCAN_PAGE_DOWN)) + extendedKey(SCAN_PAGE_UP) +
        extendedKey(SCAN_UP) + wheel(-50));
    EXPECT_EQ(screenText(2, 1, 7), "line 1 ");
}

TEST_F(TextViewer, EscOrF2PutsTheScreenBackCellByCell) {
    tree.writeFile("c/wads/OTHER.WAD", buildWad(levelLumps("E1M1", {})));
    tree.writeFile("c/wads/T.TXT", numberedLines(40));
    run({extendedKey(SCAN_DOWN)});
    std::vector<std::string> before;
    for (int row = 1; row <= 25; ++row) before.push_back(screenRow(row) + screenColors(row, 1, 80));
    for (const ScriptStep& leave : {ESC, F2}) {
        run({extendedKey(SCAN_DOWN), F2, extendedKey(SCAN_PAGE_DOWN), leave});
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenRow(row) + screenColors(row, 1, 80), before[row - 1]) << row;
    }
}

TEST_F(TextViewer, ALongHostNameFindsTheTextOfTheSameStem) {
    tree.writeFile("c/wads/My Level Pack.wad", buildWad({}));
    tree.writeFile("c/wads/My Level Pack.TXT", "The pack\n");
    run({F2});
    EXPECT_EQ(screenText(2, 1, 8), "The pack");
}

// The WAD's own stem comes before a DOS name that another text shares.
TEST_F(TextViewer, TheStemOfTheWadComesBeforeAnotherAddonsAlias) {
    tree.writeFile("c/wads/My Level Pack.wad", buildWad({}));
    tree.writeFile("c/wads/My Level Notes.txt", "Other notes\n"); // MYLEVE~1.TXT
    tree.writeFile("c/wads/My Level Pack.txt", "The pack\n");     // MYLEVE~2.TXT
    run({F2});
    EXPECT_EQ(screenText(2, 1, 9), "The pack ");
}

// A host name on the screen is decoded from UTF-8, character by character.
TEST_F(TextViewer, AUtf8HostNameIsShownByCharacter) {
    tree.writeFile("c/wads/\xc3\xbc" "n\xc3\xaf" "c\xc3\xb8" "d\xc3\xa9 map.wad", buildWad({}));
    run({extendedKey(SCAN_DOWN), F2});
    EXPECT_NE(screenRow(2).find(" and \x81n\x8b" "c?d\x82 map.txt "), std::string::npos) << screenRow(2);
}

TEST_F(TextViewer, NoTextFileSaysWhichNamesWereLookedFor) {
    tree.writeFile("c/wads/My Level Pack.wad", buildWad({}));
    run({F2});
    EXPECT_EQ(screenText(2, 1, 64), "No text file: looked for MYLEVE~1.TXT and My Level Pack.txt     ");
    run({extendedKey(SCAN_DOWN), F2});
    EXPECT_EQ(screenText(2, 1, 31), "No text file: looked for T.TXT ");
}

// Root reads any file, so the unreadable one is opened as an ordinary user.
TEST_F(TextViewer, AnUnreadableTextSaysWhy) {
    constexpr uid_t NOBODY = 65534;
    tree.writeFile("c/wads/T.TXT", "secret\n");
    chmod(tree.path("c/wads/T.TXT").c_str(), 0);
    chmod(tree.root.c_str(), 0755);
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(2);
        run({F2});
        bool said = screenText(2, 1, 39) == "T.TXT cannot be read: Permission denied";
        if (!said) fprintf(stderr, "[%s]\n", screenRow(2).c_str());
        _exit(said ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(TextViewer, NothingHappensWithoutAWadFile) {
    tree.makeDirectory("c/empty");
    tree.writeFile("c/empty/README.TXT", "not shown\n");
    startDosAt("C=" + tree.path("c"), tree.path("c/empty"));
    runKerdalWith({F2});
    EXPECT_EQ(screenText(3, 1, 19), "No WAD-File found !");
}

} // namespace

namespace {

// End on a long text finds its rows in batches; a key typed meanwhile stops
// the search, so that Esc never waits for the end of a huge file.
TEST(TextViewerEnd, AKeyTypedMeanwhileStopsTheSearch) {
    TempTree tree;
    tree.writeFile("c/wads/T.WAD", buildWad({}));
    std::string text;
    for (int i = 0; i < 70000; ++i) text += "row\n";
    tree.writeFile("c/wads/T.TXT", text);
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    runKerdalWith({extendedKey(SCAN_F2), extendedKey(SCAN_END), key('x')});
    EXPECT_NE(screenRow(25).find("of 65561+"), std::string::npos) << screenRow(25); // one batch, and the screen after it
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    runKerdalWith({extendedKey(SCAN_F2), extendedKey(SCAN_END)});
    EXPECT_NE(screenRow(25).find("of 70000 "), std::string::npos) << screenRow(25);
}

} // namespace

namespace {

// End on a text too long to count at once shows its end as a pager does:
// the last rows, and the share of the text instead of line numbers.
TEST(TextViewerEnd, AHugeTextIsShownFromItsEnd) {
    TempTree tree;
    tree.writeFile("c/wads/T.WAD", buildWad({}));
    tree.writeFile("c/wads/T.TXT", "first\n");
    constexpr uint64_t FIVE_GIGABYTES = 5ull << 30;
    int descriptor = open(tree.path("c/wads/T.TXT").c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(descriptor, "\nnext to last\nlast\n", 19, FIVE_GIGABYTES), 19);
    close(descriptor);
    auto run = [&](const std::vector<ScriptStep>& script) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        runKerdalWith(script);
    };
    run({extendedKey(SCAN_F2), extendedKey(SCAN_END)});
    EXPECT_EQ(screenText(23, 1, 13), "next to last ");
    EXPECT_EQ(screenText(24, 1, 5), "last ");
    EXPECT_EQ(screenText(25, 76, 5), "100% ");
    run({extendedKey(SCAN_F2), extendedKey(SCAN_END), extendedKey(SCAN_UP)});
    EXPECT_EQ(screenText(24, 1, 13), "next to last ");
    EXPECT_EQ(screenText(25, 76, 5), " 99% ");
    run({extendedKey(SCAN_F2), extendedKey(SCAN_END), extendedKey(SCAN_HOME)});
    EXPECT_EQ(screenText(2, 1, 6), "first ");
    EXPECT_NE(screenRow(25).find("line 1-23 of "), std::string::npos) << screenRow(25);
}

} // namespace
