// Browsing with the real binary: arrow keys, a mouse click, the path line
// taken into a subdirectory with Down and Right, and the list of long names.
#include "pty_terminal.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <gtest/gtest.h>

namespace {

constexpr int LIGHT_GREY = 7;
constexpr int DARK_GREY = 8;

class RealBrowsing : public testing::Test {
  protected:
    TempTree tree;
    std::unique_ptr<PtyTerminal> pty;
    void SetUp() override {
        for (int i = 0; i < 30; ++i)
            tree.writeFile("c/wads/LEVEL" + std::to_string(10 + i) + ".WAD", buildWad(levelLumps("E1M1", {})));
        tree.writeFile("c/wads/Extra Maps/NEWMAP.WAD", buildWad(levelLumps("MAP05", {})));
        pty = std::make_unique<PtyTerminal>(
            25, 80, tree.path("c/wads"),
            std::vector<std::pair<std::string, std::string>>{{"KERDAL_DRIVES", "C=" + tree.path("c")}},
            std::vector<std::string>{KERDAL_BINARY});
        ASSERT_TRUE(pty->waitForOutput("\033[?1002h"));
        ASSERT_TRUE(pty->waitForText(3, 1, "LEVEL10"));
    }
};

TEST_F(RealBrowsing, ArrowKeysAndAClickMoveTheHighlight) {
    pty->send("\033OC"); // Right: one column on
    EXPECT_TRUE(pty->waitForForeground(3, 10, LIGHT_GREY));
    pty->send("\033OB\033OB"); // Down, Down
    EXPECT_TRUE(pty->waitForForeground(5, 10, LIGHT_GREY));
    EXPECT_EQ(pty->cell(3, 10).foreground, DARK_GREY);
    pty->send(sgrMouse(0, 4, 10, true) + sgrMouse(0, 4, 10, false)); // LEVEL17
    EXPECT_TRUE(pty->waitForForeground(10, 1, LIGHT_GREY));
    EXPECT_EQ(pty->cell(5, 10).foreground, DARK_GREY);
    EXPECT_TRUE(pty->waitForText(4, 66, "E1M1"));
    EXPECT_EQ(pty->cell(4, 66).foreground, LIGHT_GREY);
}

TEST_F(RealBrowsing, PathLineEntersASubdirectoryWithDownAndRight) {
    pty->send("\033OP");        // F1
    EXPECT_TRUE(pty->waitForForeground(2, 4, LIGHT_GREY));
    pty->send("\033OB");        // Down: the first subdirectory
    EXPECT_TRUE(pty->waitForText(2, 4, "C:\\WADS\\EXTRAM~1"));
    pty->send("\033OC\r");      // Right enters it, Enter settles
    EXPECT_TRUE(pty->waitForText(3, 1, "NEWMAP  "));
    EXPECT_EQ(pty->cell(2, 4).foreground, DARK_GREY);
    EXPECT_TRUE(pty->waitForText(3, 69, " DOOM 2 "));
}

TEST_F(RealBrowsing, TabShowsLongNamesAndBack) {
    pty->send("\t");
    EXPECT_TRUE(pty->waitForText(3, 1, "LEVEL10.WAD              -                      vanilla"));
    pty->send("\033[18~"); // F7: by name
    EXPECT_TRUE(pty->waitForText(2, 74, "by name"));
    pty->send("\t");
    EXPECT_TRUE(pty->waitForText(3, 1, "LEVEL10  "));
    EXPECT_TRUE(pty->waitForText(2, 71, "          "));
}

} // namespace
