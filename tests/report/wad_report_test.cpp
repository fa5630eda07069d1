// kerdal --info: the report's values against the panel's, JSON for any
// host name, directories, and files that cannot be read.
#include "analysis_fixture.h"
#include "kerdal_harness.h"
#include "panel/panel_analysis.h"
#include "report/wad_report.h"

#include <filesystem>
#include <fstream>
#include "case_names.h"
#include "real_wads.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The JSON from "game" up to "needs", closed: path, size and time are the
// file system's, and what the file needs has tests of its own.
std::string findingsJson(const ReportEntry& entry) {
    // The cut starts at the comma before "game", so expected texts start with a comma too; the
    // brace closes what was cut off before "needs".
    std::string line = jsonLine(entry);
    size_t start = line.find(",\"game\"");
    return line.substr(start, line.find(",\"needs\"") - start) + "}";
}

// The JSON is compared as text, so the order of its members counts as well as their values.
struct ReportCase {
    const char* what;
    std::vector<WadLump> lumps;
    const char* json;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

// Keeps the parts in the order given, which matters: the order of the levels in the file decides
// "levels" and "warp".
std::vector<WadLump> joined(std::vector<std::vector<WadLump>> parts) {
    std::vector<WadLump> lumps;
    for (auto& part : parts) appendLumps(lumps, part);
    return lumps;
}

class Report : public testing::TestWithParam<ReportCase> {
  protected:
    TempTree tree;
    void SetUp() override { resetTestRun(); }
};

TEST_P(Report, GivesTheAnalysisAsJson) {
    tree.writeFile("c/T.WAD", buildWad(GetParam().lumps));
    std::vector<ReportEntry> entries = reportOn({tree.path("c/T.WAD")});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(findingsJson(entries[0]), GetParam().json) << GetParam().what;
}

// "warp" is the first level in the file, not the lowest: MAP05 stands before MAP02 and wins. In
// that file coop_players is 1 although MAP05 has two player starts, because MAP02 has one, while
// the five deathmatch starts of MAP05 count although MAP02 has none. A file with nothing in it
// reports "DOOM 1+2", and one with levels of both games "DOOM ?".
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Report,
    testing::Values(
        ReportCase{"empty", {},
                   ",\"game\":\"DOOM 1+2\",\"warp\":null,\"levels\":[],\"single_player\":false,\"coop_players\":0,"
                   "\"deathmatch_starts\":0,\"skill\":false,\"graphics\":false,\"sounds\":false,\"music\":false,"
                   "\"demos\":false,\"error\":null}"},
        ReportCase{"DOOM 2 levels with starts",
                   joined({levelLumps("MAP05", {{THING_PLAYER1}, {THING_PLAYER2}, {THING_DEATHMATCH}, {THING_DEATHMATCH},
                                                {THING_DEATHMATCH}, {THING_DEATHMATCH}, {THING_DEATHMATCH}, {THING_SHOTGUN, 4}}),
                           levelLumps("MAP02", {{THING_PLAYER1}})}),
                   ",\"game\":\"DOOM 2\",\"warp\":\"MAP05\",\"levels\":[\"MAP05\",\"MAP02\"],\"single_player\":true,"
                   "\"coop_players\":1,\"deathmatch_starts\":5,\"skill\":true,\"graphics\":false,\"sounds\":false,"
                   "\"music\":false,\"demos\":false,\"error\":null}"},
        ReportCase{"content of DOOM 1",
                   {{"D_E1M1", {0}}, {"DSPISTOL", {0}}, {"DEMO1", {0}}, {"TITLEPIC", {0}}},
                   ",\"game\":\"DOOM 1\",\"warp\":null,\"levels\":[],\"single_player\":false,\"coop_players\":0,"
                   "\"deathmatch_starts\":0,\"skill\":false,\"graphics\":true,\"sounds\":true,\"music\":true,"
                   "\"demos\":true,\"error\":null}"},
        ReportCase{"both games' levels", joined({levelLumps("E1M1", {}), levelLumps("MAP01", {})}),
                   ",\"game\":\"DOOM ?\",\"warp\":\"E1M1\",\"levels\":[\"E1M1\",\"MAP01\"],\"single_player\":false,"
                   "\"coop_players\":0,\"deathmatch_starts\":0,\"skill\":false,\"graphics\":false,\"sounds\":false,"
                   "\"music\":false,\"demos\":false,\"error\":null}"}),
    NamedBy<&ReportCase::what>{});

TEST(ReportFile, AShortReadAndAFileThatIsNoWadAreErrorsWithWhatWasFound) {
    resetTestRun();
    TempTree tree;
    std::vector<uint8_t> bytes = buildWad(levelLumps("MAP03", {{THING_PLAYER1}}));
    // Byte 4 is the low byte of the little-endian lump count in the WAD header.
    bytes[4] = 12; // one entry more than the directory holds
    tree.writeFile("c/SHORT.WAD", bytes);
    // Longer than the 12 bytes of a WAD header, so the file is turned down for its first four
    // letters and not for its length.
    tree.writeFile("c/text.wad", "Just some text, long enough to be read as a header.");
    std::vector<ReportEntry> entries = reportOn({tree.path("c/SHORT.WAD"), tree.path("c/text.wad")});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].error, "short read: the file ends inside what its directory describes");
    // What was read before the error is kept: the level is still listed, though the game stays
    // undecided.
    EXPECT_EQ(entries[0].analysis.levels, std::vector<std::string>{"MAP03"});
    EXPECT_EQ(entries[0].game, "DOOM ?");
    EXPECT_EQ(entries[1].error, "not a WAD: it does not start with IWAD or PWAD");
    EXPECT_EQ(printReport(entries, true), 1);
}

TEST(ReportFile, AnyHostNameIsValidJson) {
    resetTestRun();
    TempTree tree;
    // Mixes characters JSON must escape, two bytes that are not UTF-8, and c2 9b, which is valid
    // UTF-8 for the control character U+009B.
    std::string name = "My \"Level\" it's\nnew \xff\xfe\xc2\x9b.wad";
    tree.writeFile("c/" + name, buildWad({}));
    std::vector<ReportEntry> entries = reportOn({tree.path("c/" + name)});
    ASSERT_EQ(entries.size(), 1u);
    std::string line = jsonLine(entries[0]);
    EXPECT_EQ(line.substr(0, line.find(",\"size\"")),
              "{\"path\":\"" + tree.path("c/") + "My \\\"Level\\\" it's\\u000anew \\udcff\\udcfe\\u009b.wad\"");
    EXPECT_EQ(entries[0].error, "");
    EXPECT_EQ(plainFields(entries[0])[0], tree.path("c/") + "My \"Level\" it's\\x0anew \\xff\\xfe\\xc2\\x9b.wad");
}

TEST(ReportFile, ADirectoryStandsForItsWadFilesInListingOrder) {
    resetTestRun();
    TempTree tree;
    // Each file gets the same WAD bytes, so notes.txt is left out for its name and not its
    // content. They are written out of order, so the sorted result cannot come from the order of
    // creation.
    for (const char* name : {"zeta.wad", "Alpha.WAD", "middle name.wad", "notes.txt"})
        tree.writeFile(std::string("c/wads/") + name, buildWad({}));
    std::vector<ReportEntry> entries = reportOn({tree.path("c/wads")});
    std::vector<std::string> paths;
    for (const ReportEntry& entry : entries) paths.push_back(entry.path);
    EXPECT_EQ(paths, (std::vector<std::string>{tree.path("c/wads/Alpha.WAD"), tree.path("c/wads/middle name.wad"),
                                               tree.path("c/wads/zeta.wad")}));
}

// Root reads any file, so the unreadable one is checked as an ordinary user.
TEST(ReportFile, AFifoADirectoryAndAnUnreadableFileAmongTheArguments) {
    constexpr uid_t NOBODY = 65534;
    resetTestRun();
    TempTree tree;
    tree.writeFile("c/LOCKED.WAD", buildWad({}));
    tree.writeFile("c/empty/NOTE.TXT", "");
    // Mode 0 bars reading, yet the file can still be looked up, so its entry must be stamped even
    // though opening it fails.
    chmod(tree.path("c/LOCKED.WAD").c_str(), 0);
    // Lets the child reach the files after it has given up root.
    chmod(tree.root.c_str(), 0755);
    // A plain open of a fifo for reading waits until a writer comes, and none does here; the
    // report has to notice the file type without hanging.
    mkfifo(tree.path("c/pipe.wad").c_str(), 0644);
    // The change of user happens in a child because it cannot be undone, and the parent still has
    // tests to run and a tree to remove. Failed expectations in the child would not reach the
    // parent, so the result travels in the exit status: 0 right, 1 wrong entries, 2 user not
    // changed.
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(2);
        std::vector<ReportEntry> entries =
            reportOn({tree.path("c/pipe.wad"), tree.path("c/empty"), tree.path("c/LOCKED.WAD")});
        // Three arguments give two entries, because a directory without WAD files adds none.
        bool right = entries.size() == 2 && entries[0].error == "not a regular file" &&
                     entries[1].error == "cannot be opened" && entries[1].stamped;
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(right ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The levels are sorted first, and only three or more in a row become a range: MAP01 to MAP03 are
// joined, while MAP07 and MAP08 stay apart. E1M9 runs on into E2M1, but no range crosses from one
// game to the other.
TEST(ReportFile, LevelsRunOnAsRanges) {
    EXPECT_EQ(levelRanges({"MAP03", "MAP01", "MAP02", "MAP05", "MAP07", "MAP08"}), "MAP01-MAP03,MAP05,MAP07,MAP08");
    EXPECT_EQ(levelRanges({"E1M9", "E1M8", "E2M1", "MAP01"}), "E1M8-E2M1,MAP01");
    EXPECT_EQ(levelRanges({}), "-");
}

// The report and the panel come from one analysis: for every fixture here
// and every real WAD at hand, what the report says is what the panel lights.
void expectReportMatchesPanel(const ReportEntry& entry) {
    const WadFindings& findings = entry.analysis.findings;
    SCOPED_TRACE(entry.path);
    // The verdict field is eight characters wide: "DOOM 2" is shown with a space on each side,
    // while "DOOM 1+2" fills it. The spaces added here even that out.
    EXPECT_EQ(" " + entry.game + " ", entry.game == "DOOM 1+2" ? " " + verdictText() + " " : verdictText());
    // Comparing two truth values catches both a light without a finding and a finding without a
    // light.
    EXPECT_EQ(litPanelText(15) == "Single Player", findings.singlePlayer == 1);
    // A single start lights nothing, and the panel stops at 4: five deathmatch starts in the
    // report show as "Deathmatch  4".
    EXPECT_EQ(litPanelText(16), findings.coopPlayers > 1 ? "Cooperative " + std::to_string(std::min<int>(findings.coopPlayers, 4)) : "");
    EXPECT_EQ(litPanelText(17), findings.deathmatchStarts > 1 ? "Deathmatch  " + std::to_string(std::min<int>(findings.deathmatchStarts, 4)) : "");
    EXPECT_EQ(litPanelText(18) == "Difficulty", findings.difficultyUsed == 1);
    EXPECT_EQ(litPanelText(19) == "New Graphic", findings.newGraphic == 1);
    EXPECT_EQ(litPanelText(20) == "New SoundFX", findings.newSoundFx == 1);
    EXPECT_EQ(litPanelText(21) == "New Music", findings.newMusic == 1);
    EXPECT_EQ(litPanelText(22) == "New Demo", findings.newDemo == 1);
    // The grid shows the levels of the game it switched to last.
    for (const std::string& level : litLevels())
        EXPECT_NE(std::find(entry.analysis.levels.begin(), entry.analysis.levels.end(), level), entry.analysis.levels.end())
            << level;
}

// The first reportOn turns directories into single files; the loop then takes each file by itself.
void expectReportsMatchPanels(const std::vector<std::string>& paths) {
    for (const ReportEntry& entry : reportOn(paths)) {
        // The screen holds the panel of the last analysis only: analyse each again.
        resetTestRun();
        std::vector<ReportEntry> again = reportOn({entry.path});
        ASSERT_EQ(again.size(), 1u);
        showAnalysis(testState().findings.panelGame, FileEntry{}, again[0].analysis);
        expectReportMatchesPanel(again[0]);
    }
}

// The fixtures cover three cooperative starts, two deathmatch starts, new content of each kind,
// and a file with levels of both games.
TEST(ReportAndPanel, AgreeOnFixtures) {
    resetTestRun();
    TempTree tree;
    tree.writeFile("c/A.WAD", buildWad(joined({levelLumps("E1M4", {{THING_PLAYER1}, {THING_PLAYER2}, {THING_PLAYER3}}),
                                                 {{"DSPISTOL", {0}}, {"D_E1M1", {0}}}})));
    tree.writeFile("c/B.WAD", buildWad(joined({levelLumps("MAP10", {{THING_DEATHMATCH}, {THING_DEATHMATCH}}),
                                                 {{"DEMO1", {0}}, {"INTERPIC", {0}}}})));
    tree.writeFile("c/C.WAD", buildWad(joined({levelLumps("MAP01", {}), levelLumps("E2M2", {{THING_PLAYER1}})})));
    expectReportsMatchPanels({tree.path("c")});
}

TEST(ReportAndPanel, AgreeOnTheRealWads) {
    if (std::string missing = realWadsMissing(); !missing.empty()) GTEST_SKIP() << missing;
    const std::string realWads = realWadsDirectory();
    resetTestRun();
    expectReportsMatchPanels({realWads});
}

// --info --json names, of each level, the textures and flats that neither
// the file nor the IWAD a start from here takes has; null without an IWAD.
TEST(ReportMissing, NamesWhatNeitherTheFileNorTheIwadHas) {
    resetTestRun();
    TempTree tree;
    // The only IWAD here is for DOOM 2, and it defines one texture and two flats. T.WAD below
    // names STARTAN9, which it lacks, and FLOOR4_8, which it has, so just the texture is reported.
    tree.writeFile("iwads/doom2.wad", iwadDefining({"STARTAN3"}, {"FLOOR4_8", "F_SKY1"}));
    tree.writeFile("c/T.WAD", buildWad(levelNaming("STARTAN9", "FLOOR4_8")));
    tree.writeFile("c/E.WAD", buildWad(levelLumps("E1M1", {{THING_PLAYER1}})));
    // Both variables are set before iwadsHere looks around, so that IWADs installed on the machine
    // do not change the result.
    setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
    setenv("XDG_DATA_DIRS", tree.path("none").c_str(), 1);
    IwadsHere iwads = iwadsHere();
    std::vector<std::string> lines;
    // The ways hold a pointer to iwads, which has to outlive the call; the second report below
    // uses the same search result.
    reportEach({tree.path("c/T.WAD"), tree.path("c/E.WAD")},
               [&](ReportEntry& entry) { lines.push_back(jsonLine(entry)); }, ReportWays{false, &iwads});
    EXPECT_EQ(iwads.doom2, tree.path("iwads/doom2.wad"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"author\":null,\"missing\":[\"texture STARTAN9\"]}"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"missing\":null}"), std::string::npos) << "no DOOM IWAD is here: " << lines[1];
    // T.WAD is overwritten with names the IWAD has. The result is an empty list, which says that
    // nothing is missing, unlike null, which says that nothing could be compared.
    tree.writeFile("c/T.WAD", buildWad(levelNaming("STARTAN3", "F_SKY1")));
    lines.clear();
    reportEach({tree.path("c/T.WAD")}, [&](ReportEntry& entry) { lines.push_back(jsonLine(entry)); }, ReportWays{false, &iwads});
    EXPECT_NE(lines.at(0).find("\"missing\":[]}"), std::string::npos) << lines.at(0);
}

// What --info said of each real WAD when its output was last checked by
// hand; a change of the analysis that moves any of it shows here.
TEST(ReportOfTheRealWads, IsWhatWasCheckedByHand) {
    if (std::string missing = realWadsMissing(); !missing.empty()) GTEST_SKIP() << missing;
    const std::string realWads = realWadsDirectory();
    resetTestRun();
    std::ifstream expected(KERDAL_SOURCE_DIR "/tests/report/real_wads_expected.jsonl");
    size_t checked = 0;
    for (std::string line; std::getline(expected, line); ++checked) {
        // Each expected line opens with {"file":" which is nine characters, so the name runs from
        // index 9 to the next quote: for A.WAD the quote is at 14 and the length is 5.
        std::string file = line.substr(9, line.find('"', 9) - 9);
        std::vector<ReportEntry> entries = reportOn({realWads + "/" + file});
        ASSERT_EQ(entries.size(), 1u);
        std::string json = jsonLine(entries[0]);
        // Path, size and time depend on the machine, so all that precedes "game" is replaced by
        // the file name before the lines are compared.
        EXPECT_EQ("{\"file\":\"" + file + "\"" + json.substr(json.find(",\"game\"")), line);
    }
    // If the list could not be opened or were cut short, the loop would end early without a
    // failure; the count catches that.
    EXPECT_EQ(checked, 155u);
}

} // namespace
