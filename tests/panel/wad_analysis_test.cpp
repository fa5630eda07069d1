// Whole analyses of WAD fixtures: levels, play modes, walk edge cases,
// and what the panel shows for them.
#include "panel/file_information.h"
#include "panel/info_panel.h"
#include "panel/panel_analysis.h"
#include "state/findings_state.h"
#include "analysis_fixture.h"
#include "kerdal_harness.h"

#include <cstring>
#include "case_names.h"
#include <gtest/gtest.h>

namespace {

using Levels = std::vector<std::string>;

// The parts keep their order in the directory, which the tests of the first level and of grid
// switches depend on.
std::vector<uint8_t> wadOf(const std::vector<std::vector<WadLump>>& parts) {
    std::vector<WadLump> lumps;
    for (const auto& part : parts) appendLumps(lumps, part);
    return buildWad(lumps);
}

// Gives each thing only its type and leaves its other fields at their defaults. Types 1 to 4 are
// the player starts and 11 is a deathmatch start.
std::vector<Thing> starts(std::initializer_list<uint16_t> types) {
    std::vector<Thing> things;
    for (uint16_t type : types) things.push_back({type});
    return things;
}

// GoogleTest builds a new fixture for each test, so the tree starts fresh. A test that analyses
// twice does so without a reset in between, and its second analysis meets the state and screen the
// first one left.
class WadAnalysis : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override { resetTestRun(); }
};

TEST_F(WadAnalysis, DoomTwoLevelsInDirectoryOrder) {
    // MAP05 comes first in the directory, so it becomes the warp level, although the lit levels
    // are listed in grid order with MAP02 ahead of it.
    analyseFixture(tree, wadOf({levelLumps("MAP05", starts({1})), levelLumps("MAP02", starts({1}))}));
    EXPECT_STREQ(testState().findings.warpLevel, "MAP05");
    EXPECT_EQ(litLevels(), (Levels{"MAP02", "MAP05"}));
    EXPECT_EQ(testState().findings.doom1Possible, GAME_RULED_OUT);
    EXPECT_EQ(testState().findings.doom2Possible, GAME_POSSIBLE);
    EXPECT_EQ(verdictText(), " DOOM 2 ");
    EXPECT_EQ(screenColors(3, 69, 8), "77777777");
}

TEST_F(WadAnalysis, GridSwitchesForEveryLevelOfTheOtherGame) {
    // MAP01 is lit on the DOOM 2 grid, E1M1 replaces that grid with the DOOM 1 one, and MAP02
    // brings back a fresh DOOM 2 grid. Only MAP02 is lit at the end, while the warp level stays
    // with the first marker, MAP01.
    analyseFixture(tree, wadOf({levelLumps("MAP01", {}), levelLumps("E1M1", {}), levelLumps("MAP02", {})}));
    EXPECT_EQ(testState().findings.panelGame, GAME_DOOM2);
    EXPECT_EQ(litLevels(), (Levels{"MAP02"}));
    EXPECT_STREQ(testState().findings.warpLevel, "MAP01");
    EXPECT_EQ(verdictText(), " DOOM ? ");
    analyseFixture(tree, wadOf({levelLumps("E1M1", {}), levelLumps("MAP01", {})}));
    EXPECT_EQ(litLevels(), (Levels{"MAP01"}));
    EXPECT_STREQ(testState().findings.warpLevel, "E1M1");
}

TEST_F(WadAnalysis, SwitchKeepsTheFileInformationLines) {
    // Starting from the other game forces E2M3 to switch the grid during the analysis.
    testState().findings.panelGame = GAME_DOOM2;
    analyseFixture(tree, wadOf({levelLumps("E2M3", {})}));
    EXPECT_EQ(testState().findings.panelGame, GAME_DOOM1);
    EXPECT_EQ(screenText(13, 66, 15), std::string(15, ' '));
    EXPECT_EQ(screenText(14, 66, 10), std::string(10, ' '));
    // The sum is 12 + 36 + 11 * 16 = 224. Row 23 is blank in the DOOM 1 frame, so a switch that
    // painted the whole frame could wipe this line.
    EXPECT_EQ(screenText(23, 66, 9), "224 Byte "); // header, 36 bytes of map lumps, 11 entries
    EXPECT_EQ(screenColors(23, 66, 10), "8888888888");
    EXPECT_EQ(litLevels(), (Levels{"E2M3"}));
}

TEST_F(WadAnalysis, FileWithoutLevelsKeepsThePreviousGridUnlit) {
    analyseFixture(tree, wadOf({levelLumps("MAP07", {})}));
    // No marker here asks for a grid, so the DOOM 2 grid of the first file stays, but its lit
    // MAP07 and its warp level must not carry over.
    analyseFixture(tree, buildWad({{"DSPISTOL", {1}}, {"INTERPIC", {1}}}), "U");
    EXPECT_EQ(testState().findings.panelGame, GAME_DOOM2);
    EXPECT_EQ(litLevels(), Levels{});
    EXPECT_STREQ(testState().findings.warpLevel, "");
    EXPECT_EQ(verdictText(), " DOOM 2 ");
    EXPECT_EQ(litPanelText(19), "New Graphic");
    EXPECT_EQ(litPanelText(20), "New SoundFX");
    EXPECT_EQ(litPanelText(21), "");
}

struct ThingsCase {
    // One inner list for each level, named MAP01, MAP02 and so on in order; an empty list is a
    // level with no things.
    std::vector<std::vector<Thing>> levels;
    const char* single;
    // The lowest player count wins: four starts and two starts give 2, in either order. Starts 1
    // and 3 without 2 give no cooperative mark at all.
    const char* coop;
    // Levels with six, three, one and no deathmatch starts give 3, so a level with one or none
    // does not lower the number. Ten starts on a single level read 4.
    const char* deathmatch;
    // The options bits 1, 2 and 4 place a thing on the easy, medium and hard skills. A shotgun
    // with 6 or 4 lights the mark, since it is missing on easy; one with 7, 1 or 0 does not, nor
    // does a player start with 6.
    const char* difficulty;
};

// The parameter comes in through WithParamInterface because TestWithParam would add a second
// testing::Test base beside the one of WadAnalysis.
class ThingsFolding : public WadAnalysis, public testing::WithParamInterface<ThingsCase> {};

TEST_P(ThingsFolding, FoldsEveryLevelIntoThePanelMarks) {
    std::vector<std::vector<WadLump>> parts;
    int map = 1;
    for (const auto& things : GetParam().levels) {
        char name[16];
        std::snprintf(name, sizeof(name), "MAP%02d", map++);
        parts.push_back(levelLumps(name, things));
    }
    analyseFixture(tree, wadOf(parts));
    EXPECT_EQ(litPanelText(15), GetParam().single);
    EXPECT_EQ(litPanelText(16), GetParam().coop);
    EXPECT_EQ(litPanelText(17), GetParam().deathmatch);
    EXPECT_EQ(litPanelText(18), GetParam().difficulty);
}

// Four player starts and two deathmatch starts, so that one level can set three of the panel's
// marks.
const std::vector<Thing> FULL_COOP = starts({1, 2, 3, 4, 11, 11});
const std::vector<Thing> PAIR = starts({1, 2});

INSTANTIATE_TEST_SUITE_P(
    Levels, ThingsFolding,
    testing::Values(
        ThingsCase{{FULL_COOP, PAIR}, "Single Player", "Cooperative 2", "Deathmatch  2", ""},
        ThingsCase{{PAIR, FULL_COOP}, "Single Player", "Cooperative 2", "Deathmatch  2", ""},
        ThingsCase{{starts({11, 11, 11, 11, 11, 11}), starts({11, 11, 11}), starts({11}), {}}, "", "",
                   "Deathmatch  3", ""},
        ThingsCase{{starts({11, 11, 11, 11, 11, 11, 11, 11, 11, 11})}, "", "", "Deathmatch  4", ""},
        ThingsCase{{starts({1, 3})}, "Single Player", "", "", ""},
        // An empty level after a full one counts as a one-player level.
        ThingsCase{{FULL_COOP, {}}, "Single Player", "", "Deathmatch  2", ""},
        // A level without its own player 1 start counts once an earlier one had it.
        ThingsCase{{starts({1}), starts({2, 3})}, "Single Player", "", "", ""},
        ThingsCase{{starts({2, 3}), starts({1, 2, 3})}, "Single Player", "Cooperative 3", "", ""},
        ThingsCase{{{{THING_SHOTGUN, 6}}}, "", "", "", "Difficulty"},
        ThingsCase{{{{THING_SHOTGUN, 7}, {THING_SHOTGUN, 1}, {THING_SHOTGUN, 0}, {THING_PLAYER2, 6}}}, "", "", "", ""},
        ThingsCase{{{{THING_SHOTGUN, 4}}}, "", "", "", "Difficulty"}));

TEST_F(WadAnalysis, ThingsLumpOfSeventeenBytesReadsTwoRecords) {
    std::vector<WadLump> lumps = levelLumps("MAP01", {});
    std::vector<uint8_t> things = thingsLumpData(starts({1, 2}));
    // A record takes ten bytes with its type at bytes 6 and 7. Seventeen bytes hold just the low
    // byte of the second type, and that record still counts as player 2.
    things.resize(17); // the second record's type lies at bytes 16 and 17
    lumps[1].data = things;
    lumps.push_back({"PAD", {0, 0, 0, 0}});
    analyseFixture(tree, buildWad(lumps));
    EXPECT_EQ(litPanelText(16), "Cooperative 2");
    // At sixteen bytes the lump ends right before the second type, so only player 1 is left and
    // the cooperative mark goes out.
    things.resize(16);
    lumps[1].data = things;
    analyseFixture(tree, buildWad(lumps));
    EXPECT_EQ(litPanelText(16), "");
}

TEST_F(WadAnalysis, EntriesAfterAMarkerAreNotExaminedByNameUntilTheNextMarker) {
    // The fixture holds entries 0 to 10. With entry 5 turned into a marker, its ten lumps would be
    // entries 6 to 15, so entry 10 is still skipped by name although the list ends there.
    std::vector<WadLump> lumps = levelLumps("E1M1", {});
    lumps[5].name = "E1M2";     // a short level never hides the next marker
    lumps[10].name = "TEXTURE2"; // within the ten lumps of E1M2; examined, it would rule out DOOM 2
    analyseFixture(tree, buildWad(lumps));
    EXPECT_EQ(litLevels(), (Levels{"E1M1", "E1M2"}));
    EXPECT_EQ(litPanelText(19), "");
    EXPECT_EQ(verdictText(), " DOOM 1 ");
    // A marker as the last entry is shown and scanned; its THINGS entry
    // would lie past the end of this file, so the game cannot be told.
    lumps.push_back({"E1M3", {}});
    analyseFixture(tree, buildWad(lumps));
    EXPECT_EQ(litLevels(), (Levels{"E1M1", "E1M2", "E1M3"}));
    EXPECT_EQ(verdictText(), " DOOM ? ");
}

TEST_F(WadAnalysis, EightCharacterNamesAreComparedWhole) {
    // A directory name has eight bytes and no end mark when all are used. TEXTURE1 fills them
    // exactly, and the ninth letter of D_BETWEEN has no room, so a comparison must neither need a
    // terminator nor look past the eighth byte.
    analyseFixture(tree, buildWad({{"TEXTURE1", {1}}, {"D_BETWEEN", {1}}}));
    EXPECT_EQ(litPanelText(19), "New Graphic");
    EXPECT_EQ(litPanelText(21), "New Music");
    EXPECT_EQ(verdictText(), " DOOM 2 ");
}

// Overwrites the lump count at byte 4 and the directory offset at byte 8, both lowest byte first:
// 5000, or 0x1388, is stored as 88 13 00 00. The bytes must hold a whole header of twelve; they
// are taken by value, so the caller's copy stays as it was.
std::vector<uint8_t> withHeader(std::vector<uint8_t> bytes, uint32_t lumpCount, uint32_t directoryOffset) {
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<uint8_t>(lumpCount >> (8 * i));
        bytes[8 + i] = static_cast<uint8_t>(directoryOffset >> (8 * i));
    }
    return bytes;
}

struct BrokenCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* verdict;
    // The levels lit before the walk broke off; they stay lit though the game can no longer be
    // told.
    Levels levels;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class BrokenWads : public WadAnalysis, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenWads, StopAtTheFirstShortReadAndTellNeitherGame) {
    analyseFixture(tree, GetParam().bytes);
    EXPECT_EQ(verdictText(), GetParam().verdict) << GetParam().what;
    EXPECT_EQ(litLevels(), GetParam().levels) << GetParam().what;
}

// Reads four bytes, lowest first, and needs all four to exist. The last one is widened before the
// shift, because a byte of 0x80 or more moved up by 24 would not fit a signed int.
uint32_t longAt(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The THINGS entry of E1M1 points past the end of the file.
std::vector<uint8_t> thingsBeyondTheFile() {
    std::vector<uint8_t> bytes = buildWad(levelLumps("E1M1", starts({1, 2, 3})));
    // Byte 8 of the header holds the directory offset, and a directory entry takes 16 bytes, so
    // this is entry 1, the one after the marker.
    size_t thingsEntry = longAt(bytes, 8) + 16;
    // The entry begins with the lump's position; 0x7F in its third byte puts it at 0x7F0000 or
    // later, more than eight million bytes into a tiny file.
    bytes[thingsEntry + 2] = 0x7F;
    return bytes;
}

// A short read costs the verdict both games, while twelve zero bytes keep both: their count of 0
// ends the walk before an entry has to be read. The huge count finds one real entry at offset 12
// and then runs out of file.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenWads,
    testing::Values(BrokenCase{"empty", {}, " DOOM ? ", {}},
                    BrokenCase{"text", std::vector<uint8_t>(40, 'x'), " DOOM ? ", {}},
                    BrokenCase{"no lumps", withHeader(std::vector<uint8_t>(12, 0), 0, 12), "DOOM 1+2", {}},
                    BrokenCase{"directory past the end", withHeader(buildWad({{"E1M1", {}}}), 1, 5000), " DOOM ? ", {}},
                    BrokenCase{"huge count", withHeader(buildWad({{"TEXTURE1", {}}}), 0xFFFFFFFF, 12), " DOOM ? ", {}},
                    BrokenCase{"things beyond the file", thingsBeyondTheFile(), " DOOM ? ", {"E1M1"}}),
    NamedBy<&BrokenCase::what>{});

TEST_F(WadAnalysis, WalkEndsAtEntry32767WhateverTheCount) {
    // The fillers take entries 0 to 32766, so E1M1 is entry 32767, the first one the walk no
    // longer reaches. No read fails on the way, hence a verdict of both games and not of neither.
    std::vector<WadLump> lumps(32767, WadLump{"X", {}});
    lumps.push_back({"E1M1", {}});
    analyseFixture(tree, buildWad(lumps));
    EXPECT_EQ(litLevels(), Levels{});
    EXPECT_EQ(verdictText(), "DOOM 1+2");
}

TEST_F(WadAnalysis, MissingFileShowsItsLinesAndNoGame) {
    analyseFixture(tree, buildWad({}));
    tree.writeFile("c/T.WAD", "");
    std::remove(tree.path("c/T.WAD").c_str());
    // The file is gone from the disk by now, but it was listed when it held a bare header. The
    // size line therefore still says 12 bytes, while the failed reading leaves no game possible.
    analyseWad(testState(), 0);
    EXPECT_EQ(verdictText(), " DOOM ? ");
    EXPECT_EQ(screenText(23, 66, 7), "12 Byte");
}

struct SizeCase {
    uint32_t size;
    const char* text;
};

class SizeLine : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeLine, GroupsDigitsInThrees) { EXPECT_EQ(formatFileSize(GetParam().size), GetParam().text); }

// The panel is fifteen cells wide, columns 66 to 80. The text "99.999.999 Byte" fills it exactly;
// one digit more would need sixteen, so the unit is dropped from there on.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeLine,
                         testing::Values(SizeCase{0, "0 Byte"}, SizeCase{999, "999 Byte"}, SizeCase{1000, "1.000 Byte"},
                                         SizeCase{1234567, "1.234.567 Byte"}, SizeCase{12345678, "12.345.678 Byte"},
                                         SizeCase{99999999, "99.999.999 Byte"},
                                         // Past 15 characters the unit would wrap onto the grid.
                                         SizeCase{100000000, "100.000.000"}, SizeCase{4294967295u, "4.294.967.295"}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return "Size" + std::to_string(info.param.size); });

TEST(FileLines, DateAndTimeWithoutLeadingZeros) {
    // A packed DOS date counts years from 1980 in its top seven bits, then the month in four and
    // the day in five: 14, 12 and 5 give 5.12.1994.
    EXPECT_EQ(formatFileDate((14 << 9) | (12 << 5) | 5), "5.12.1994");
    // Hours take the top five bits, minutes six and two-second steps the last five. The 7 stands
    // for 14 seconds, which the text leaves out.
    EXPECT_EQ(formatFileTime((9 << 11) | (5 << 5) | 7), "Time 9:5");
}

} // namespace
