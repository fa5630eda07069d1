// WADs inside the zip archives of the listed directory: listed after the
// directory's own files in cyan, read in place by the panel, F2 and
// --info, once when unpacked beside, and an archive on the command line
// standing for its first WAD.
#include "kerdal_harness.h"
#include "platform/dos/dos.h"
#include "report/wad_report.h"
#include "shell/run_kerdal.h"
#include "state/config_state.h"
#include "wad_writer/wad_writer.h"
#include "zip_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const ScriptStep DOWN = extendedKey(SCAN_DOWN);
const ScriptStep F2 = extendedKey(SCAN_F2);

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class ArchiveEntries : public testing::Test {
  protected:
    TempTree tree;
    std::vector<uint8_t> gate = buildWad(levelLumps("MAP07", {{THING_PLAYER1}}));
    std::vector<uint8_t> hell = buildWad(levelLumps("E2M3", {{THING_PLAYER1}}));
    void SetUp() override {
        tree.writeFile("c/wads/LOCAL.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
        tree.writeFile("c/wads/b-pack.zip", buildZip({{"maps/gate.wad", gate, false},
                                                       {"maps/gate.txt", bytesOf("Title : The Gate\n")},
                                                       {"readme.txt", bytesOf("Title : Readme\n")}}));
        tree.writeFile("c/wads/a-pack.zip", buildZip({{"hell.wad", hell}, {"local.wad", bytesOf("PWAD other")}}));
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    }
    void run(const std::vector<ScriptStep>& script) {
        resetTestRun();
        setScript(script);
        runUntilEnd([] { runKerdal(testState()); });
    }
};

// A download cut short: the directory lists no WAD, and says which archive
// cannot be read and why, on the screen, the status row and in --info.
TEST_F(ArchiveEntries, AnArchiveCutShortIsSaidWhereNoWadIsListed) {
    std::vector<uint8_t> zip = buildZip({{"hell.wad", hell}});
    zip.resize(zip.size() / 2);
    tree.writeFile("c/cut/cut.zip", zip);
    startDosAt("C=" + tree.path("c"), tree.path("c/cut"));
    resetTestRun();
    setTestTerminalRows(26);
    setScript({});
    runUntilEnd([] { runKerdal(testState()); });
    const std::string reason = "cut.zip: not a zip archive that can be read: Not a zip archive";
    EXPECT_EQ(screenText(3, 1, 19), "No WAD-File found !");
    EXPECT_EQ(screenText(5, 1, 62), reason + std::string(62 - reason.size(), ' '));
    EXPECT_EQ(statusText(1, static_cast<int>(reason.size())), reason);
    std::vector<ReportEntry> entries = reportOn({tree.path("c/cut")});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, tree.path("c/cut/cut.zip"));
    EXPECT_EQ(entries[0].error, "not a zip archive that can be read: Not a zip archive");
}

// A pk3's own text is its text file, as a zip's is for its WADs.
TEST_F(ArchiveEntries, APk3sTextIsItsTextFile) {
    tree.writeFile("c/pk3/toilet.pk3", buildZip({{"maps/map01.wad", gate}, {"docs/toilet.txt", bytesOf("Title : The Toilet\n")}}));
    startDosAt("C=" + tree.path("c"), tree.path("c/pk3"));
    run({extendedKey(SCAN_F2)});
    EXPECT_EQ(screenText(2, 1, 18), "Title : The Toilet");
}

// A pk3's map WADs are inflated up to a budget: a map past it gives its
// level's name alone, and the status row and --info say what was left.
TEST_F(ArchiveEntries, APk3sMapsPastTheBudgetAreNamedButNotRead) {
    std::vector<uint8_t> pk3 = buildZip({{"maps/map02.wad", gate}, {"maps/map01.wad", gate}});
    constexpr size_t CENTRAL_STATED_SIZE = 24;
    putZipLong(pk3, zipLayoutOf(pk3).centralHeader + CENTRAL_STATED_SIZE, static_cast<uint32_t>(PK3_MAPS_READ_BYTES + 1));
    tree.writeFile("c/pk3/big.pk3", pk3);
    startDosAt("C=" + tree.path("c"), tree.path("c/pk3"));
    std::vector<ReportEntry> entries = reportOn({tree.path("c/pk3")});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].analysis.levels, (std::vector<std::string>{"MAP02", "MAP01"}));
    EXPECT_EQ(entries[0].analysis.findings.singlePlayer, 1); // from map01.wad, read
    EXPECT_EQ(entries[0].analysis.partlyRead, "maps/map02.wad: past 64 MiB of map WADs, too large to analyse fully");
    resetTestRun();
    setTestTerminalRows(26);
    setScript({});
    runUntilEnd([] { runKerdal(testState()); });
    const std::string said = "big.pk3 \xfa ZDoom \xfa too large to analyse fully";
    EXPECT_EQ(statusText(1, static_cast<int>(said.size())), said);
}

// A WAD unpacked beside its zip is listed once, and has the zip's text.
TEST_F(ArchiveEntries, AWadUnpackedBesideItsZipHasTheZipsText) {
    tree.writeFile("c/twin/X.WAD", gate);
    tree.writeFile("c/twin/x.zip", buildZip({{"x.wad", gate}, {"x.txt", bytesOf("Title : The Twin\n")}}));
    startDosAt("C=" + tree.path("c"), tree.path("c/twin"));
    run({extendedKey(SCAN_F2)});
    EXPECT_EQ(screenText(2, 1, 16), "Title : The Twin");
}

TEST_F(ArchiveEntries, FollowTheDirectorysFilesArchiveByArchiveInCyan) {
    run({});
    EXPECT_EQ(screenText(3, 1, 8), "LOCAL   ");
    EXPECT_EQ(screenText(4, 1, 8), "HELL    ");
    EXPECT_EQ(screenText(5, 1, 8), "LOCAL~1 "); // a different local.wad: aliased clear of the directory's
    EXPECT_EQ(screenText(6, 1, 8), "GATE    ");
    EXPECT_EQ(screenRow(7).substr(0, 8), "        ");
    EXPECT_EQ(colorAt(3, 1), TextColor::LightGrey);
    EXPECT_EQ(colorAt(4, 1), TextColor::Cyan);
    run({DOWN});
    EXPECT_EQ(colorAt(4, 1), TextColor::LightCyan);
    EXPECT_EQ(screenText(3, 69, 8), " DOOM 1 ");
}

TEST_F(ArchiveEntries, AWadUnpackedBesideItsArchiveIsListedOnce) {
    tree.writeFile("c/wads/hell.wad", hell);
    run({});
    std::vector<ListedName> names = listedFileNames("*.WAD");
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].hostName, "hell.wad");
    EXPECT_EQ(names[2].hostName, "a-pack.zip/local.wad");
    EXPECT_EQ(names[3].hostName, "b-pack.zip/maps/gate.wad");
}

TEST_F(ArchiveEntries, F2ShowsTheArchivesTextOfTheStemElseItsOnlyOne) {
    run({DOWN, DOWN, DOWN, F2});
    EXPECT_EQ(screenText(2, 1, 16), "Title : The Gate");
    tree.writeFile("c/wads/c-pack.zip", buildZip({{"solo.wad", hell}, {"notes.txt", bytesOf("Only notes\n")}}));
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    run({DOWN, DOWN, DOWN, DOWN, F2});
    EXPECT_EQ(screenText(2, 1, 10), "Only notes");
}

TEST_F(ArchiveEntries, InfoNamesTheArchiveAndTheEntryAndAnArchiveStandsForItsWads) {
    std::vector<ReportEntry> entries = reportOn({tree.path("c/wads")});
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].path, tree.path("c/wads/b-pack.zip/maps/gate.wad"));
    EXPECT_EQ(entries[3].analysis.levels, std::vector<std::string>{"MAP07"});
    EXPECT_EQ(entries[3].text.title, "The Gate");
    entries = reportOn({tree.path("c/wads/a-pack.zip")});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, tree.path("c/wads/a-pack.zip/hell.wad"));
    EXPECT_EQ(entries[1].error, "short read: the file ends inside what its directory describes");
    entries = reportOn({tree.path("c/wads/b-pack.zip/maps/gate.wad")});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].game, "DOOM 2");
}

TEST_F(ArchiveEntries, AnArchiveOnTheCommandLineListsItsDirectoryWithItsFirstWadHighlighted) {
    resetTestRun();
    ASSERT_EQ(listingArgumentOf(tree.path("c/wads/b-pack.zip"), testState().setup.arguments.directory, testState().setup.arguments.file),
              ListingArgument::WadFile);
    setScript({});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(colorAt(6, 1), TextColor::LightCyan);
    EXPECT_EQ(screenText(6, 1, 4), "GATE");
}

// Hostile archives beside good ones: listed as far as they can be read,
// each entry that cannot be read saying why; none stops the listing.
TEST_F(ArchiveEntries, HostileArchivesNeitherStopTheListingNorReachTheScreenRaw) {
    std::vector<ZipMember> many;
    for (int i = 0; i < 10000; ++i) many.push_back({"w" + std::to_string(i) + ".txt", {}, false});
    many.push_back({"last.wad", hell, false});
    tree.writeFile("c/wads/d-many.zip", buildZip(many));
    tree.writeFile("c/wads/e-odd.zip", buildZip({{"bad\x1b[31m\xff.wad", hell}, {"inner.zip", buildZip({{"deep.wad", hell}})}}));
    std::vector<uint8_t> encrypted = buildZip({{"secret.wad", hell}});
    ZipLayout layout = zipLayoutOf(encrypted);
    encrypted[layout.localHeader + 6] |= 1;
    encrypted[layout.centralHeader + 8] |= 1;
    tree.writeFile("c/wads/f-secret.zip", encrypted);
    tree.writeFile("c/wads/g-broken.zip", std::string("PK\x03\x04 not really"));
    std::vector<ReportEntry> entries = reportOn({tree.path("c/wads")});
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[4].path, tree.path("c/wads/d-many.zip/last.wad"));
    EXPECT_EQ(entries[5].path, tree.path("c/wads/e-odd.zip/bad\x1b[31m\xff.wad"));
    EXPECT_EQ(entries[6].error, "cannot be opened: the entry is encrypted");
    // The archive that cannot be read at all is said after the WADs, with why.
    EXPECT_EQ(entries[7].path, tree.path("c/wads/g-broken.zip"));
    EXPECT_NE(entries[7].error.find("not a zip archive that can be read"), std::string::npos) << entries[7].error;
    startDosAt("C=" + tree.path("c"), tree.path("c/wads")); // --info maps C: to the root
    run({DOWN, DOWN, DOWN, DOWN, DOWN});
    EXPECT_EQ(screenText(8, 1, 8), "BAD__3~1"); // the escape and the byte that is no UTF-8 never reach the screen
}

// A pk3 is one entry of its own: the WADs of its maps/ folder are its
// levels, it needs a ZDoom-family port and is started as it is.
TEST_F(ArchiveEntries, APk3IsOneEntryWhoseLevelsAreTheWadsOfItsMapsFolder) {
    tree.writeFile("c/wads/mod.pk3", buildZip({{"maps/MAP03.wad", gate}, {"maps/notalevel.wad", gate},
                                               {"maps/sub/map09.wad", gate}, {"zscript.txt", bytesOf("class A {}")}}));
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    std::vector<ReportEntry> entries = reportOn({tree.path("c/wads/mod.pk3")});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].analysis.levels, std::vector<std::string>{"MAP03"});
    EXPECT_EQ(entries[0].game, "DOOM 2");
    EXPECT_EQ(entries[0].details.needs.family, PortFamily::Zdoom);
    EXPECT_EQ(entries[0].details.needs.reason, "pk3 archive");
    startDosAt("C=" + tree.path("c"), tree.path("c/wads")); // --info maps C: to the root
    tree.writeProgram("bin/gzdoom");
    tree.writeFile("iwads/doom2.wad", buildWad({}, "IWAD"));
    setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
    run({});
    EXPECT_EQ(screenText(7, 1, 4), "MOD ");
    EXPECT_EQ(colorAt(7, 1), TextColor::DarkGrey); // a file of the directory
    resetTestRun();
    setenv("DOOMPORT", tree.path("bin/gzdoom").c_str(), 1);
    setScript({DOWN, DOWN, DOWN, DOWN, key(KEY_ENTER_CODE)});
    RunOutcome outcome = runUntilEnd([] { runKerdal(testState()); });
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced);
    std::vector<std::string>& arguments = outcome.command.arguments;
    auto file = std::find(arguments.begin(), arguments.end(), "-file");
    ASSERT_NE(file, arguments.end());
    EXPECT_EQ(*(file + 1), tree.path("c/wads/mod.pk3"));
    unsetenv("DOOMWADDIR");
}

// DOS sees the directory's own files only: no DOS command names an entry.
TEST_F(ArchiveEntries, ADosGameIsNotGivenAFileInsideAnArchive) {
    tree.writeFile("c/games/DOOM2.EXE", "MZ");
    writeUserConfiguration(tree, "C:\\WADS\n\nC:\\GAMES\n");
    run({DOWN, DOWN, DOWN, key(KEY_ENTER_CODE)});
    EXPECT_NE(refusalShown().find("a DOS game cannot read a file inside an archive"), std::string::npos) << refusalShown();
    resetTestRun();
    setScript({DOWN, DOWN, DOWN, key(KEY_ESC_CODE)});
    RunOutcome outcome = runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(outcome.end, RunOutcome::End::Exited);
    EXPECT_EQ(screenText(2, 1, 6), "      "); // no "Type : DOOM2 -file GATE.WAD"
}

} // namespace
