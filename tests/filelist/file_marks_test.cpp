// Marks on the grid: a marked name in its own colour, kept across pages
// and directories, counted on the status row.
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "state/marks_state.h"
#include "wad_writer/wad_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(FileMarks, AMarkedNameHasItsOwnColourAndTheStatusRowCountsThem) {
    resetTestRun();
    TempTree tree;
    for (const char* name : {"c/A.WAD", "c/B.WAD", "c/C.WAD"}) tree.writeFile(name, buildWad(levelLumps("MAP01", {{1}})));
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    setTestTerminalRows(26);
    setScript({key(' '), extendedKey(SCAN_DOWN), extendedKey(SCAN_INSERT), extendedKey(SCAN_DOWN)});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(colorAt(3, 1), TextColor::Yellow);
    EXPECT_EQ(colorAt(4, 1), TextColor::Yellow);
    EXPECT_EQ(colorAt(5, 1), TextColor::LightGrey);
    EXPECT_EQ(testState().markedFiles, (std::vector<std::string>{tree.path("c/A.WAD"), tree.path("c/B.WAD")}));
    EXPECT_NE(statusText(1, 80).find("\xfa 2 marked"), std::string::npos) << statusText(1, 80);
    // Space again takes the mark away; the highlighted marked name is white.
    resetTestRun();
    setScript({key(' '), extendedKey(SCAN_DOWN), key(' '), key(' '), extendedKey(SCAN_UP)});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(colorAt(3, 1), TextColor::White);
    EXPECT_EQ(colorAt(4, 1), TextColor::DarkGrey);
}

} // namespace
