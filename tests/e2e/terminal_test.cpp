// The real binary on a real pseudo-terminal: colours, keys, mouse, resize,
// and the terminal given back on every way out.
#include "pty_terminal.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <csignal>
#include <filesystem>
#include "case_names.h"
#include <gtest/gtest.h>

namespace {

constexpr int DARK_GREY = 8;
constexpr int LIGHT_GREY = 7;
constexpr int RED = 1; // DOS 4 is ANSI red
constexpr char MOUSE_ON[] = "\033[?1002h";

class RealTerminal : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        for (const char* name : {"ALPHA", "BRAVO", "CHARLIE"})
            tree.writeFile(std::string("c/wads/") + name + ".WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
        tree.writeFile("c/wads/sub/INNER.WAD", buildWad({}));
        tree.writeFile("c/wads/caf\xc3\xa9/CAFE.WAD", buildWad({}));
    }
    std::unique_ptr<PtyTerminal> start(int rows = 25, int columns = 80) {
        auto pty = std::make_unique<PtyTerminal>(
            rows, columns, tree.path("c/wads"),
            std::vector<std::pair<std::string, std::string>>{{"KERDAL_DRIVES", "C=" + tree.path("c")}},
            std::vector<std::string>{KERDAL_BINARY});
        return pty;
    }
};

TEST_F(RealTerminal, TitleInRedFOneInDarkGreyOnBlack) {
    auto pty = start();
    ASSERT_TRUE(pty->waitForText(1, 25, "DOOM I & II  Kerdal V1.7:12.94"));
    ASSERT_TRUE(pty->waitForText(25, 66, "Time ")); // the last row of the first screen
    EXPECT_EQ(pty->cell(1, 25).foreground, RED);
    EXPECT_EQ(pty->cell(2, 1).text + pty->cell(2, 2).text, "F1");
    EXPECT_EQ(pty->cell(2, 1).foreground, DARK_GREY);
    EXPECT_EQ(pty->cell(3, 1).foreground, LIGHT_GREY);
    EXPECT_EQ(pty->cell(4, 1).foreground, DARK_GREY);
    for (int column : {1, 40, 80}) EXPECT_EQ(pty->cell(10, column).background, 0) << column;
    EXPECT_EQ(pty->cell(1, 25).background, 0);
    EXPECT_TRUE(pty->waitForText(3, 69, " DOOM 2 "));
}

// On a terminal wider than 80 the status row spans it, the keys at its
// right end, and they move when it grows.
TEST_F(RealTerminal, TheStatusRowSpansAWiderTerminal) {
    const std::string keys = "F1 path  F2 text  F3 levels  Enter play  Esc quit";
    auto pty = start(26, 100);
    ASSERT_TRUE(pty->waitForText(26, 101 - static_cast<int>(keys.size()), keys)) << pty->text(26, 1, 100);
    EXPECT_EQ(pty->cell(26, 100).foreground, DARK_GREY);
    pty->resize(26, 120);
    ASSERT_TRUE(pty->waitForText(26, 121 - static_cast<int>(keys.size()), keys)) << pty->text(26, 1, 120);
    EXPECT_EQ(pty->text(26, 60, 121 - static_cast<int>(keys.size()) - 60), std::string(121 - keys.size() - 60, ' '));
    // Typing puts the search where the keys stood, and the cells it leaves are blank again.
    pty->send("b");
    ASSERT_TRUE(pty->waitForText(26, 114, "Find: b")) << pty->text(26, 1, 120);
    EXPECT_EQ(pty->text(26, 72, 42), std::string(42, ' '));
}

TEST_F(RealTerminal, EscGivesTheTerminalBackSaneWithTheTitleInTheShell) {
    auto pty = start();
    ASSERT_TRUE(pty->waitForOutput(MOUSE_ON));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
    EXPECT_TRUE(pty->terminalIsSane());
    size_t lastOn = pty->output.rfind(MOUSE_ON);
    EXPECT_NE(pty->output.find("\033[?1002l", lastOn), std::string::npos);
    EXPECT_NE(pty->output.find("\033[?1049l", lastOn), std::string::npos);
    // The terminal's own cursor shape given back, not a shape of Kerdal's choosing.
    EXPECT_NE(pty->output.find("\033[0 q", lastOn), std::string::npos);
    EXPECT_EQ(pty->output.find("\033[2 q", lastOn), std::string::npos);
    // After the alternate screen is left, the hint is printed for the shell.
    EXPECT_NE(pty->output.find("Type : DOOM2 -warp 01 -file ALPHA.WAD", pty->output.rfind("\033[?1049l")),
              std::string::npos);
}

class FatalSignal : public RealTerminal, public testing::WithParamInterface<int> {};

TEST_P(FatalSignal, RestoresTheTerminalAndEndsBySignal) {
    auto pty = start();
    ASSERT_TRUE(pty->waitForOutput(MOUSE_ON));
    kill(pty->child, GetParam());
    EXPECT_EQ(pty->waitForExit(), 128 + GetParam());
    EXPECT_TRUE(pty->terminalIsSane());
    size_t lastOn = pty->output.rfind(MOUSE_ON);
    EXPECT_NE(pty->output.find("\033[?1002l", lastOn), std::string::npos);
    EXPECT_NE(pty->output.find("\033[?1049l", lastOn), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE),
                         [](const testing::TestParamInfo<int>& info) { return std::string("SIG") + sigabbrev_np(info.param); });

TEST_F(RealTerminal, KeysArriveWithTheirCodes) {
    auto pty = start();
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send("\033OB"); // Down
    EXPECT_TRUE(pty->waitForForeground(4, 1, LIGHT_GREY));
    pty->send("\033OP"); // F1 opens the path line, with the underline cursor of DOS
    EXPECT_TRUE(pty->waitForForeground(2, 4, LIGHT_GREY));
    EXPECT_TRUE(pty->waitForOutput("\033[4 q"));
    pty->send("\033[3~"); // Del clears it
    EXPECT_TRUE(pty->waitForText(2, 4, "       ")) << "[" << pty->text(2, 1, 30) << "]";
    pty->send("c:\\wads\\caf\xc3\xa9x\x7f"); // typed UTF-8, then Backspace
    EXPECT_TRUE(pty->waitForText(2, 4, "C:\\WADS\\CAF\xc3\xa9 "));
    pty->send("\r");
    EXPECT_TRUE(pty->waitForText(3, 1, "CAFE "));
}

TEST_F(RealTerminal, MouseReportSelectsAName) {
    auto pty = start();
    ASSERT_TRUE(pty->waitForOutput(MOUSE_ON));
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send(sgrMouse(0, 3, 5, true) + sgrMouse(0, 3, 5, false));
    EXPECT_TRUE(pty->waitForForeground(5, 1, LIGHT_GREY));
    EXPECT_EQ(pty->cell(3, 1).foreground, DARK_GREY);
}

TEST_F(RealTerminal, ResizeRedrawsAndATooSmallTerminalSaysSo) {
    auto pty = start(30, 100);
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->resize(20, 70);
    EXPECT_TRUE(pty->waitForText(1, 1, "Kerdal needs a terminal of at least 80x24 (this one is 70x20)"));
    pty->resize(25, 80);
    EXPECT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    EXPECT_TRUE(pty->waitForText(1, 25, "DOOM I & II"));
}

// Started on 25 rows and grown to 26, on the level screen too, the status
// row appears at once.
TEST_F(RealTerminal, TheStatusRowAppearsWhenTheTerminalGrows) {
    auto pty = start(25, 80);
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send("\033OR");
    ASSERT_TRUE(pty->waitForText(1, 1, "F3"));
    pty->resize(26, 80);
    EXPECT_TRUE(pty->waitForText(26, 1, "ALPHA.WAD"));
    pty->send("\033");
    EXPECT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

// Behind the notice nothing is on screen to act on: keys and clicks are
// dropped, but for Esc.
TEST_F(RealTerminal, StartedTooSmallShowsTheNoticeAndTakesOnlyEsc) {
    auto pty = start(23, 80);
    EXPECT_TRUE(pty->waitForText(1, 1, "Kerdal needs a terminal of at least 80x24 (this one is 80x23)"));
    pty->send("\033[B\033[B\r");
    pty->send(sgrMouse(2, 3, 5, true) + sgrMouse(2, 3, 5, false));
    pty->pump(300);
    pty->resize(25, 80);
    EXPECT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    EXPECT_EQ(pty->cell(3, 1).foreground, LIGHT_GREY) << "the highlight stayed on the first file";
    pty->resize(23, 80);
    EXPECT_TRUE(pty->waitForText(1, 1, "Kerdal needs a terminal"));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

// Keys typed at the notice stay dropped when the terminal grows before the
// program reads them: stopped, it takes the keys and the new size at once.
TEST_F(RealTerminal, KeysTypedAtTheNoticeStayDroppedWhenItGrowsBeforeTheyAreRead) {
    auto pty = start(23, 80);
    EXPECT_TRUE(pty->waitForText(1, 1, "Kerdal needs a terminal of at least 80x24"));
    kill(pty->child, SIGSTOP);
    EXPECT_TRUE(waitForState(pty->child, 'T'));
    pty->send("\033[B\033[B\r");
    pty->resize(25, 80);
    kill(pty->child, SIGCONT);
    EXPECT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->pump(300);
    EXPECT_EQ(pty->cell(3, 1).foreground, LIGHT_GREY) << "the highlight stayed on the first file";
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

// 80x24, the size most terminals open with: the screen without its title row.
TEST_F(RealTerminal, EightyByTwentyFourShowsTheScreenWithoutItsTitle) {
    auto pty = start(24, 80);
    EXPECT_TRUE(pty->waitForText(1, 1, "F1"));
    EXPECT_TRUE(pty->waitForText(2, 1, "ALPHA"));
    EXPECT_TRUE(pty->waitForText(24, 64, "<"));
    // A click on terminal row 1 is a click on the path line.
    pty->send(sgrMouse(0, 10, 1, true) + sgrMouse(0, 10, 1, false));
    EXPECT_TRUE(pty->waitForForeground(1, 4, LIGHT_GREY));
    pty->send("\033");
    EXPECT_TRUE(pty->waitForForeground(1, 4, DARK_GREY)) << pty->text(1, 1, 40) << pty->cell(1, 4).foreground;
    // F3 keeps the row that names the file; its key row gives way.
    pty->send("\033OR");
    EXPECT_TRUE(pty->waitForText(1, 1, "F3"));
    EXPECT_TRUE(pty->waitForText(2, 1, "Title"));
    pty->send("\033");
    EXPECT_TRUE(pty->waitForText(1, 1, "F1"));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

// ...and remembers nothing: no store is made in the state home.
TEST(NotATerminal, EndsWithStatusTwoAndOneLine) {
    TempTree tree;
    std::string environment = "env -u XDG_STATE_HOME -u KERDAL_STATE HOME=" + tree.path("home") + " ";
    std::string command = environment + KERDAL_BINARY + " </dev/null 2>&1 | head -c 300";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[400] = {};
    size_t got = fread(line, 1, sizeof(line) - 1, pipe);
    pclose(pipe);
    EXPECT_EQ(std::string(line, got), "kerdal: standard input and output must be a terminal\n");
    int status = system((environment + KERDAL_BINARY + " </dev/null >/dev/null 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_FALSE(std::filesystem::exists(tree.path("home/.local/state")));
}

} // namespace

namespace {

// A path longer than the row shows a cut mark, code page 437 byte AEh:
// its picture on a UTF-8 terminal, a plain substitute elsewhere.
class CutMark : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(CutMark, IsDrawnForTheLocale) {
    TempTree tree;
    std::string deep = "c";
    for (int i = 0; i < 10; ++i) deep += "/DIRECTORY" + std::to_string(i);
    tree.writeFile(deep + "/A.WAD", buildWad({}));
    PtyTerminal pty(25, 80, tree.path(deep),
                    {{"KERDAL_DRIVES", "C=" + tree.path("c")}, {"LANG", GetParam().first}},
                    {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 1, "A "));
    EXPECT_EQ(pty.cell(2, 4).text, GetParam().second);
    EXPECT_EQ(pty.text(2, 5, 6), "CT~1\\D"); // the last 76 characters of the path follow the mark
}

INSTANTIATE_TEST_SUITE_P(Locales, CutMark,
                         testing::Values(std::pair{"C.UTF-8", "\xc2\xab"}, std::pair{"C", "<"}));

} // namespace

// A tall, wide terminal: row 26 shows the highlighted file across the
// terminal's width, and nothing stands below it or right of the screen.
TEST_F(RealTerminal, RowTwentySixShowsTheHighlightedFileOnATallTerminal) {
    auto pty = start(40, 120);
    EXPECT_TRUE(pty->waitForText(26, 1, "ALPHA.WAD"));
    EXPECT_EQ(pty->cell(26, 1).foreground, LIGHT_GREY);
    EXPECT_EQ(pty->text(26, 72, 49), "F1 path  F2 text  F3 levels  Enter play  Esc quit");
    EXPECT_EQ(pty->text(10, 81, 40), std::string(40, ' '));
    EXPECT_EQ(pty->text(27, 1, 40), std::string(40, ' '));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

// Without colours, what colour says is said by brightness: the highlighted
// name is bold and the others are not.
TEST_F(RealTerminal, WithoutColoursTheHighlightIsBold) {
    tree.writeFile("c/wads/BETA.WAD", buildWad({}));
    auto pty = std::make_unique<PtyTerminal>(
        25, 80, tree.path("c/wads"),
        std::vector<std::pair<std::string, std::string>>{{"KERDAL_DRIVES", "C=" + tree.path("c")}, {"TERM", "vt100"}},
        std::vector<std::string>{KERDAL_BINARY});
    ASSERT_TRUE(pty->waitForText(4, 1, "BETA"));
    EXPECT_TRUE(pty->cell(3, 1).bold);
    EXPECT_FALSE(pty->cell(4, 1).bold);
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}
