// What the real binary leaves in the shell: the final screen once after a
// failed start, plain text where the terminal has no colours, refusal of a
// terminal that cannot place text, and names that never reach it raw.
#include "pty_terminal.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr char TITLE[] = "DOOM I & II  Kerdal V1.7:12.94";

// The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ShellOutput : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override { tree.writeFile("c/wads/ALPHA.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))); }
    // The default drive goes in front of the caller's entries, so a test that passes its own
    // KERDAL_DRIVES has it come later in the list; the test of control bytes counts on that later
    // one taking effect.
    std::unique_ptr<PtyTerminal> start(const std::string& directory,
                                       std::vector<std::pair<std::string, std::string>> environment = {}) {
        environment.insert(environment.begin(), {"KERDAL_DRIVES", "C=" + tree.path("c")});
        return std::make_unique<PtyTerminal>(25, 80, directory, environment, std::vector<std::string>{KERDAL_BINARY});
    }
};

TEST_F(ShellOutput, AGameThatCannotBeExecutedLeavesTheTitleOnceAndTheReason) {
    tree.writeProgram("c/wads/doom2", ""); // executable, but no program
    tree.writeFile("xdg/kerdal/KERDAL.CFG", "C:\\WADS\n\nC:\\WADS\n");
    auto pty = start(tree.path("c/wads"), {{"XDG_CONFIG_HOME", tree.path("xdg")}});
    ASSERT_TRUE(pty->waitForText(3, 69, " DOOM 2 "));
    pty->send("\r");
    EXPECT_EQ(pty->waitForExit(), 3);
    EXPECT_EQ(occurrences(pty->output, "\033[?1049h"), 1u);
    // Everything after the last switch back from the alternate screen is what the shell keeps.
    // Were that sequence absent, rfind would give npos and substr would throw.
    std::string shell = pty->output.substr(pty->output.rfind("\033[?1049l"));
    EXPECT_EQ(occurrences(shell, TITLE), 1u);
    // An empty file has no format the kernel can execute, so exec fails with ENOEXEC, whose text
    // ends this line.
    EXPECT_NE(shell.find(std::string(TITLE) + "\033[0m\r\n\033[0;37mdoom2 (" + tree.path("c/wads/doom2") + ") could not be started: Exec format error"),
              std::string::npos)
        << shell;
    EXPECT_EQ(shell.find("\033]104"), std::string::npos);
}

TEST_F(ShellOutput, ATerminalWithoutColoursGetsThePlainScreen) {
    auto pty = start(tree.path("c/wads"), {{"TERM", "vt100"}});
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
    // The last title marks the start of the final screen, so earlier drawing is left out of the
    // checks.
    std::string shell = pty->output.substr(pty->output.rfind(TITLE));
    // Only sequences that go on after the 0, such as "\033[0;37m", match here; a bare reset
    // "\033[0m" does not.
    EXPECT_EQ(shell.find("\033[0;"), std::string::npos) << shell;
    EXPECT_NE(shell.find("Type : DOOM2 -warp 01 -file ALPHA.WAD"), std::string::npos);
}

TEST_F(ShellOutput, ATerminalThatCannotPlaceTheCursorIsRefused) {
    // The first type is known but has no cursor addressing, the second has no terminfo entry.
    for (const char* type : {"dumb", "xterm-256color-unknown-here"}) {
        auto pty = start(tree.path("c/wads"), {{"TERM", type}});
        EXPECT_EQ(pty->waitForExit(), 2) << type;
        EXPECT_EQ(occurrences(pty->output, "\n"), 1u) << pty->output;
        // With position 0, rfind tries only the start, so this is a prefix test.
        EXPECT_EQ(pty->output.rfind("kerdal: this terminal type ", 0), 0u) << pty->output;
        EXPECT_EQ(pty->output.find("\033"), std::string::npos) << "nothing was sent to the terminal";
    }
}

TEST_F(ShellOutput, NamesWithControlBytesAreEscapedInEveryNote) {
    std::string hostile = "\033]0;pwned\007";
    tree.makeDirectory(hostile);
    auto pty = start(tree.path(hostile), {{"KERDAL_DRIVES", "C=" + tree.path("c") + ";D=/no\033[2J"}});
    ASSERT_TRUE(pty->waitForText(1, 25, TITLE));
    pty->send("\033");
    pty->waitForExit();
    // The whole name is searched for, as the screen's own drawing sends escape bytes too.
    EXPECT_EQ(pty->output.find(hostile), std::string::npos);
    EXPECT_EQ(pty->output.find("/no\033[2J"), std::string::npos);
    EXPECT_NE(pty->output.find("\\x1b]0;pwned\\x07"), std::string::npos) << pty->output.substr(0, 300);
    EXPECT_NE(pty->output.find("D=/no\\x1b[2J"), std::string::npos);
}

} // namespace
