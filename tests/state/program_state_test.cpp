// A run of the program starts from a fresh state: whatever a run before it
// in the same process left (marks, highlight, page, typed text, the last
// analysis, the skill chosen), the next one shows what a first run shows.
#include "kerdal_harness.h"
#include "state/program_state.h"
#include "wad_writer/wad_writer.h"

#include <gtest/gtest.h>

namespace {

// The whole screen after the run, characters and colours, and the status row.
std::string screenAfter(const TempTree& tree, const std::vector<ScriptStep>& script) {
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    RunOutcome outcome = runKerdalWith(script);
    std::string screen = "exit " + std::to_string(outcome.exitCode) + "\n";
    for (int row = 1; row <= 25; ++row) screen += screenRow(row) + "|" + screenColors(row, 1, 80) + "\n";
    return screen + statusText(1, 80);
}

TEST(ProgramState, ARunAfterAnotherShowsWhatAFirstRunShows) {
    TempTree tree;
    tree.writeFile("c/wads/A.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    tree.writeFile("c/wads/B.WAD", buildWad(levelLumps("E1M2", {{THING_PLAYER1}})));
    tree.writeFile("c/wads/C.WAD", buildWad(levelLumps("MAP03", {{THING_PLAYER1}})));
    tree.writeFile("c/more/D.WAD", buildWad({{"DSPISTOL", {1}}}));
    const ScriptStep ESC = key(KEY_ESC_CODE);
    const ScriptStep DOWN = extendedKey(SCAN_DOWN);
    std::string first = screenAfter(tree, {ESC});
    ASSERT_NE(first.find("Type : DOOM2 -warp 01 -file A.WAD"), std::string::npos) << first;
    std::vector<ScriptStep> busy = {key(' '), DOWN, extendedKey(SCAN_INSERT), DOWN, extendedKey(SCAN_F3), key('4'),
                                    extendedKey(SCAN_F3), key('b'), extendedKey(SCAN_END), ESC};
    EXPECT_NE(screenAfter(tree, busy), first);
    EXPECT_EQ(screenAfter(tree, {ESC}), first);
    // The first run may also end in another directory, chosen with F1.
    screenAfter(tree, std::vector<ScriptStep>{extendedKey(SCAN_F1)} + typed("..\\MORE\r") + ESC);
    EXPECT_EQ(screenAfter(tree, {ESC}), first);
}

} // namespace
