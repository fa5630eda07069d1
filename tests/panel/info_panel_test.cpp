// The panel frames cell by cell, and the real WADs of Debian's packages.
#include "panel/info_panel.h"
#include "state/findings_state.h"
#include "analysis_fixture.h"
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"

#include <filesystem>
#include <fstream>
#include "case_names.h"
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Entry i is screen row 3 + i, fifteen cells from column 66, so the 23 strings cover rows 3 to 25.
// The comparison is exact, so the padding blanks count too. Entries 10 and 11 are blank because
// rows 13 and 14 hold levels only in the DOOM 2 grid.
const char* const DOOM1_FRAME[] = {
    "    DOOM 1     ", "E1M1 E2M1 E3M1 ", "E1M2 E2M2 E3M2 ", "E1M3 E2M3 E3M3 ", "E1M4 E2M4 E3M4 ",
    "E1M5 E2M5 E3M5 ", "E1M6 E2M6 E3M6 ", "E1M7 E2M7 E3M7 ", "E1M8 E2M8 E3M8 ", "E1M9 E2M9 E3M9 ",
    "               ", "               ", "Single Player  ", "Cooperative    ", "Deathmatch     ",
    "Difficulty     ", "New Graphic    ", "New SoundFX    ", "New Music      ", "New Demo       ",
    "               ", "               ", "               "};

// Only rows 3 to 14 differ from the DOOM 1 frame, so the list stops there. Levels run down the
// columns, five cells each: MAP12 stands on row 4 from column 71, and the third column ends one
// row early with MAP32 on row 13.
const char* const DOOM2_FRAME[] = {
    "    DOOM 2     ", "MAP01MAP12MAP23", "MAP02MAP13MAP24", "MAP03MAP14MAP25", "MAP04MAP15MAP26",
    "MAP05MAP16MAP27", "MAP06MAP17MAP28", "MAP07MAP18MAP29", "MAP08MAP19MAP30", "MAP09MAP20MAP31",
    "MAP10MAP21MAP32", "MAP11MAP22     "};

TEST(InfoPanel, DoomOneFrameIsDarkGreyEverywhere) {
    resetTestRun();
    drawInfoPanel(testState().findings.panelGame, GAME_DOOM1);
    for (int row = 3; row <= 25; ++row) {
        EXPECT_EQ(screenText(row, 66, 15), DOOM1_FRAME[row - 3]) << "row " << row;
        std::string text = DOOM1_FRAME[row - 3];
        for (int i = 0; i < 15; ++i) {
            // A blank shows no text colour, so only cells with a character are held to dark grey.
            if (text[i] == ' ') continue;
            EXPECT_EQ(colorAt(row, 66 + i), TextColor::DarkGrey) << row << "," << 66 + i;
        }
    }
    EXPECT_EQ(screenText(3, 66, 3), "   "); // the header starts at column 69
    // Everything drawn was dark grey, yet the current colour must be light grey afterwards, or the
    // next text written would take on the panel's colour.
    EXPECT_EQ(textColor(), TextColor::LightGrey);
}

TEST(InfoPanel, DoomTwoFrameAndBackErasesTheLastRows) {
    resetTestRun();
    drawInfoPanel(testState().findings.panelGame, GAME_DOOM2);
    for (int row = 3; row <= 14; ++row) EXPECT_EQ(screenText(row, 66, 15), DOOM2_FRAME[row - 3]) << "row " << row;
    // One digit per cell, 8 for dark grey and 7 for light grey. MAP11 and MAP22 fill just ten
    // cells, so the check stops before the blank third column.
    EXPECT_EQ(screenColors(14, 66, 10), "8888888888");
    // The DOOM 1 grid is two rows shorter, so drawing it must blank rows 13 and 14, where MAP10
    // and MAP11 stood.
    drawInfoPanel(testState().findings.panelGame, GAME_DOOM1);
    EXPECT_EQ(screenText(13, 66, 15), std::string(15, ' '));
    EXPECT_EQ(screenText(14, 66, 15), std::string(15, ' '));
}

TEST(InfoPanel, FoundLevelsAreLitOverTheirLabels) {
    resetTestRun();
    TempTree tree;
    std::vector<WadLump> lumps = levelLumps("MAP11", {{THING_PLAYER1}, {THING_PLAYER2}});
    appendLumps(lumps, levelLumps("MAP32", {{THING_PLAYER1}, {THING_PLAYER2}}));
    analyseFixture(tree, buildWad(lumps));
    EXPECT_EQ(screenText(14, 66, 10), "MAP11MAP22");
    // Two labels share this row: MAP11 in columns 66 to 70 is lit while its neighbour MAP22 stays
    // dark, so lighting must cover five cells and no more.
    EXPECT_EQ(screenColors(14, 66, 10), "7777788888");
    EXPECT_EQ(screenColors(13, 76, 5), "77777");
    EXPECT_EQ(screenText(16, 66, 14), "Cooperative 2 ");
    // The text "Cooperative 2" is thirteen cells long; the fourteenth keeps the dark grey of the
    // frame.
    EXPECT_EQ(screenColors(16, 66, 14), "77777777777778");
    EXPECT_EQ(screenText(3, 69, 8), " DOOM 2 ");
}

// The real WADs of the freedoom and freedm packages.
struct RealWad {
    const char* file;
    const char* dosName;
    const char* verdict;
    // Counts lit labels on the grid, so 32 is a full DOOM 2 grid and 27 a full DOOM 1 grid of
    // three episodes with nine levels.
    size_t levelCount;
    const char* firstLevel;
};

// Without this, GoogleTest would print the struct's raw bytes, pointers included, as the
// parameter.
void PrintTo(const RealWad& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.file)); }

class RealWads : public testing::TestWithParam<RealWad> {};

TEST_P(RealWads, AnalyseAsTheirGame) {
    std::string path = std::string("/usr/share/games/doom/") + GetParam().file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (Debian freedoom/freedm)";
    resetTestRun();
    analyseListedFile("/usr/share/games/doom", GetParam().dosName);
    EXPECT_EQ(verdictText(), GetParam().verdict);
    EXPECT_EQ(litLevels().size(), GetParam().levelCount);
    EXPECT_STREQ(testState().findings.warpLevel, GetParam().firstLevel);
    EXPECT_EQ(litPanelText(15), "Single Player");
    EXPECT_EQ(litPanelText(19), "New Graphic");
    EXPECT_EQ(litPanelText(20), "New SoundFX");
    EXPECT_EQ(litPanelText(21), "New Music");
}

INSTANTIATE_TEST_SUITE_P(Debian, RealWads,
                         // Freedoom holds the graphics of both games, so neither can be told.
                         testing::Values(RealWad{"freedoom2.wad", "FREEDO~2", " DOOM ? ", 32, "MAP01"},
                                         RealWad{"freedm.wad", "FREEDM", " DOOM ? ", 32, "MAP01"},
                                         RealWad{"freedoom1.wad", "FREEDO~1", " DOOM ? ", 27, "E1M1"}),
    NamedBy<&RealWad::file>{});

} // namespace

namespace {

// An analysis is drawn again from what was kept while its file is
// unchanged; a file changed on disk, even to the same size within the same
// second, is read again.
TEST(KeptAnalyses, AFileChangedOnDiskIsReadAgain) {
    TempTree tree;
    tree.writeFile("c/wads/A.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    tree.writeFile("c/wads/B.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    resetTestRun();
    // Down and up leave A.WAD and come back to it, so the panel ends on A.WAD after it has been
    // drawn once already.
    setScript({extendedKey(SCAN_DOWN), extendedKey(SCAN_UP)});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(colorAt(4, 66), TextColor::LightGrey); // MAP01 lit
    // Same size: MAP01 becomes MAP03.
    tree.writeFile("c/wads/A.WAD", buildWad(levelLumps("MAP03", {{THING_PLAYER1}})));
    // The test state is not reset between the two runs, so whatever the first run kept of A.WAD is
    // still there to be wrongly reused.
    setScript({extendedKey(SCAN_DOWN), extendedKey(SCAN_UP)});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(colorAt(4, 66), TextColor::DarkGrey);
    EXPECT_EQ(colorAt(6, 66), TextColor::LightGrey); // MAP03 lit
}

} // namespace
