// Moving through big folders: PgUp and PgDn as the page arrows, Home and
// End across pages, the wheel, typing to find a file; and row 26.
#include "kerdal_harness.h"
#include "platform/dos/dos.h"
#include "shell/run_kerdal.h"
#include "state/file_page.h"
#include "state/navigation_state.h"
#include "wad_writer/wad_writer.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

const ScriptStep PAGE_DOWN = extendedKey(SCAN_PAGE_DOWN);
const ScriptStep PAGE_UP = extendedKey(SCAN_PAGE_UP);
const ScriptStep HOME = extendedKey(SCAN_HOME);
const ScriptStep END = extendedKey(SCAN_END);

class BigFolder : public testing::Test {
  protected:
    TempTree tree;
    // 400 level packs, level_pack_000.wad to level_pack_399.wad, and a few others.
    void SetUp() override {
        std::vector<uint8_t> wad = buildWad(levelLumps("MAP01", {{THING_PLAYER1}}));
        for (int i = 0; i < 400; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "c/wads/level_pack_%03d.wad", i);
            tree.writeFile(name, wad);
        }
        tree.writeFile("c/wads/zebra.wad", wad);
        tree.writeFile("c/wads/Alpha-Base.wad", wad);
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    }
    // The place in the directory of the highlighted file.
    int32_t highlighted() const { return testState().navigation.pageSkip + testState().navigation.selectedIndex; }
    std::string highlightedHostName() { return hostNameOfListedFile(wadFileNameOf(testState().page.entries[testState().navigation.selectedIndex].name).c_str()); }
};

TEST_F(BigFolder, PageKeysHomeEndAndTheWheelMoveAcrossPages) {
    runKerdalWith({PAGE_DOWN});
    EXPECT_EQ(testState().navigation.pageSkip, 161);
    runKerdalWith({PAGE_DOWN, PAGE_DOWN, PAGE_UP});
    EXPECT_EQ(testState().navigation.pageSkip, 161);
    runKerdalWith({END});
    EXPECT_EQ(highlighted(), 401);
    EXPECT_EQ(testState().navigation.pageSkip % 23, 0);
    EXPECT_EQ(highlightedHostName(), "zebra.wad");
    runKerdalWith({END, HOME});
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(testState().navigation.pageSkip, 0);
    runKerdalWith({wheel(2)});
    EXPECT_EQ(testState().navigation.pageSkip, 322);
    runKerdalWith({PAGE_DOWN, idle(), wheel(-1)});
    EXPECT_EQ(testState().navigation.pageSkip, 0);
    EXPECT_EQ(colorAt(3, 64), TextColor::DarkGrey) << "the wheel is no button";
}

struct TypedCase {
    std::vector<ScriptStep> script;
    const char* reaches; // the host name highlighted afterwards
};

class TypeToFind : public BigFolder, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypeToFind, JumpsToTheNextFileWhoseNameBeginsWithTheText) {
    runKerdalWith(GetParam().script);
    EXPECT_EQ(highlightedHostName(), GetParam().reaches);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypeToFind,
    testing::Values(TypedCase{typed("z"), "zebra.wad"}, TypedCase{typed("ZE"), "zebra.wad"},
                    TypedCase{typed("level_pack_25"), "level_pack_250.wad"},
                    TypedCase{typed("level_pack_399"), "level_pack_399.wad"},
                    TypedCase{typed("alpha-"), "Alpha-Base.wad"},
                    // a second of no typing starts a new search, from the highlighted file on
                    TypedCase{typed("z") + idle(1500) + typed("a"), "Alpha-Base.wad"},
                    TypedCase{typed("level_pack_3") + idle(1500) + typed("l"), "level_pack_300.wad"},
                    TypedCase{typed("q"), "Alpha-Base.wad"}, // no match leaves the highlight
                    TypedCase{typed("zq"), "zebra.wad"}));

// Row 26 on a terminal that has it: the name in light grey, the rest in
// dark grey, the keys at the right end; nothing of it on 25 rows.
TEST_F(BigFolder, TheStatusRowShowsTheHighlightedFile) {
    tree.writeFile("c/wads/zebra.txt", "Title : The Zebra\n");
    resetTestRun();
    setTestTerminalRows(26);
    setScript(typed("zebra"));
    runUntilEnd([] { runKerdal(testState()); });
    std::string expected = "zebra.wad \xfa The Zebra \xfa Vanilla (complevel 2)";
    EXPECT_EQ(statusText(1, static_cast<int>(expected.size())), expected);
    EXPECT_EQ(statusColorAt(1), TextColor::LightGrey);
    EXPECT_EQ(statusColorAt(11), TextColor::DarkGrey);
    EXPECT_EQ(statusText(70, 11), "Find: zebra");
    // A second after the typing the search is over, and the keys come back,
    // the least needed giving way to the name.
    resetTestRun();
    setTestTerminalRows(26);
    setScript(typed("zebra") + idle(1500));
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(statusText(1, 80), expected + std::string(80 - expected.size() - 31, ' ') + "F3 levels  Enter play  Esc quit");
    // The keys stand at the right end while the row has room for them.
    tree.writeFile("c/wads/A.WAD", buildWad({}));
    setScript({HOME});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(statusText(1, 30), "A.WAD \xfa Vanilla (complevel 2) ");
    EXPECT_EQ(statusText(32, 49), "F1 path  F2 text  F3 levels  Enter play  Esc quit");
    // A wider terminal's row is as wide: the keys stand at its right end, all of them.
    resetTestRun();
    setTestTerminalRows(26);
    setTestTerminalColumns(100);
    setScript(typed("zebra") + idle(1500));
    runUntilEnd([] { runKerdal(testState()); });
    const std::string keys = "F1 path  F2 text  F3 levels  Enter play  Esc quit";
    EXPECT_EQ(statusText(1, 100), expected + std::string(100 - expected.size() - keys.size(), ' ') + keys);
    resetTestRun();
    setScript(typed("zebra"));
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(statusText(1, 80), std::string(80, ' '));
}

} // namespace
