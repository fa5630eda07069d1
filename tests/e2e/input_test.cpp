// The real binary's input on a pseudo-terminal: buttons that are not left
// or right, keys that are not Esc, a terminal that goes away, the page
// arrows' repeat, and an idle program that stays asleep.
#include "pty_terminal.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr char MOUSE_ON[] = "\033[?1002h";

void sleepMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

class RealInput : public testing::Test {
  protected:
    TempTree tree;
    std::unique_ptr<PtyTerminal> start(int wadCount, Hangup hangup = Hangup::Signalled) {
        for (int i = 0; i < wadCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "W%04d.WAD", i);
            tree.writeFile(std::string("c/wads/") + name, std::vector<uint8_t>{});
        }
        tree.writeFile("c/wads/W0000.WAD", buildWad(levelLumps("MAP01", {})));
        auto pty = std::make_unique<PtyTerminal>(
            25, 80, tree.path("c/wads"),
            std::vector<std::pair<std::string, std::string>>{{"KERDAL_DRIVES", "C=" + tree.path("c")}},
            std::vector<std::string>{KERDAL_BINARY}, hangup);
        EXPECT_TRUE(pty->waitForOutput(MOUSE_ON));
        EXPECT_TRUE(pty->waitForText(3, 69, " DOOM 2 "));
        return pty;
    }
};

// Without a game program a launch ends with status 3, so status 1 after
// Esc shows that none of these started the game.
TEST_F(RealInput, WheelHorizontalScrollAndExtraButtonsNeverLaunch) {
    auto pty = start(3);
    for (int button : {64, 65, 66, 67, 128, 129, 130, 131, 66 + 16, 130 + 4}) {
        pty->send(sgrMouse(button, 10, 5, true));
        pty->send(sgrMouse(button, 10, 5, false));
    }
    pty->send("\033[M\x62!!"); // an X10 report of button 6
    sleepMs(200);
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

TEST_F(RealInput, KeysThatAreNotEscDoNotEndTheProgram) {
    auto pty = start(3);
    pty->send("\033x");                       // Alt+x
    pty->send("\033[25~\033[99~\033[1;3B");   // F13, an unknown key, Alt+Down (xterm's form), which is Down
    for (char byte : std::string("\033OB")) { // Down, its bytes 30 ms apart as on a slow link
        pty->send(std::string(1, byte));
        sleepMs(30);
    }
    EXPECT_TRUE(pty->waitForForeground(5, 1, 7)); // the two Downs moved the highlight to W0002
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

class TerminalGoneWithoutSighup : public RealInput, public testing::WithParamInterface<Hangup> {};

TEST_P(TerminalGoneWithoutSighup, EndsTheProgramAsAHangUp) {
    auto pty = start(3, GetParam());
    long ticks = cpuTicksOf(pty->child);
    sleepMs(1000);
    EXPECT_LE(cpuTicksOf(pty->child) - ticks, 5) << "idle before the hang-up";
    pty->hangUp();
    EXPECT_EQ(pty->waitForExit(3000), 129);
}

INSTANTIATE_TEST_SUITE_P(Starts, TerminalGoneWithoutSighup, testing::Values(Hangup::Blocked, Hangup::Detached));

TEST_F(RealInput, AnIdleProgramSleepsUntilInput) {
    auto pty = start(3);
    sleepMs(300);
    long switches = voluntarySwitchesOf(pty->child);
    sleepMs(3000);
    EXPECT_LE(voluntarySwitchesOf(pty->child) - switches, 3);
}

// The first name of the page tells how many pages were skipped.
int pagesSkipped(PtyTerminal& pty) {
    sleepMs(300);
    pty.pump(100);
    return std::stoi(pty.text(3, 2, 4)) / 161;
}

TEST_F(RealInput, AClickOnTheNextPageArrowPagesOnce) {
    auto pty = start(3000);
    pty->send(sgrMouse(0, 64, 3, true));
    sleepMs(100);
    pty->send(sgrMouse(0, 64, 3, false));
    EXPECT_EQ(pagesSkipped(*pty), 1);
}

TEST_F(RealInput, HoldingTheNextPageArrowRepeatsAtAPaceAHandCanSteer) {
    auto pty = start(3000);
    pty->send(sgrMouse(0, 64, 3, true));
    sleepMs(1000);
    pty->send(sgrMouse(0, 64, 3, false));
    int pages = pagesSkipped(*pty);
    EXPECT_GT(pages, 2);
    EXPECT_LT(pages, 15);
}

} // namespace

namespace {

TEST(RealViewer, F2ShowsTheTextTheWheelScrollsItAndEscPutsTheListBack) {
    TempTree tree;
    tree.writeFile("c/wads/ALPHA.WAD", buildWad(levelLumps("MAP01", {})));
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "row " + std::to_string(i) + "\r\n";
    tree.writeFile("c/wads/alpha.txt", text);
    PtyTerminal pty(25, 80, tree.path("c/wads"), {{"KERDAL_DRIVES", "C=" + tree.path("c")}}, {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 69, " DOOM 2 "));
    pty.send("\033OQ"); // F2
    ASSERT_TRUE(pty.waitForText(2, 1, "row 1 "));
    EXPECT_TRUE(pty.waitForText(25, 1, "Up Down PgUp PgDn Home End  Esc back"));
    pty.send(sgrMouse(65, 10, 10, true)); // the wheel, down
    EXPECT_TRUE(pty.waitForText(2, 1, "row 4 "));
    pty.send(sgrMouse(0, 10, 10, true) + sgrMouse(0, 10, 10, false)); // a click is ignored
    pty.send("\033");
    EXPECT_TRUE(pty.waitForText(3, 1, "ALPHA"));
    EXPECT_TRUE(pty.waitForText(3, 69, " DOOM 2 "));
    pty.send("\033");
    EXPECT_EQ(pty.waitForExit(), 1);
}

} // namespace
