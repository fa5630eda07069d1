// KERDAL.CFG, the listing directory at start, and the exit hint.
#include "state/file_page.h"
#include "kerdal_harness.h"
#include "platform/host/host_places.h"
#include "shell/config.h"
#include "platform/dos/dos.h"
#include "state/config_state.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

// The text returned by currentDirectory has to be given back with releaseText, so it is copied
// into a string first; the pointer must not be used after that.
std::string currentPath() {
    char* path = currentDirectory(nullptr, 0);
    std::string text = path;
    releaseText(path);
    return text;
}

// A flag tells a missing file from an empty one, since the two have different results: without a
// file the three directories become the start directory. The content is a std::string so that it
// can hold a NUL.
struct ConfigCase {
    const char* what;
    std::string content;
    bool present;
    std::string listing, doom1, doom2, extra;
};

void PrintTo(const ConfigCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class Configuration : public testing::TestWithParam<ConfigCase> {};

// Directories such as "A" and "B" do not exist, yet the configuration must keep them exactly as
// written. A bad directory shows its effect later, when it is entered.
TEST_P(Configuration, ReadsFourLinesWithoutValidation) {
    TempTree tree;
    tree.makeDirectory("c/start");
    if (GetParam().present) tree.writeFile("c/start/KERDAL.CFG", GetParam().content);
    startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    runKerdalWith({});
    EXPECT_EQ(testState().setup.config.listingDirectory, GetParam().listing) << GetParam().what;
    EXPECT_EQ(testState().setup.config.doom1Directory, GetParam().doom1) << GetParam().what;
    EXPECT_EQ(testState().setup.config.doom2Directory, GetParam().doom2) << GetParam().what;
    EXPECT_EQ(testState().setup.config.extraParameters, GetParam().extra) << GetParam().what;
}

// 300 characters against the 254 that a line keeps, so 46 are lost and the next line must still be
// read as the second.
const std::string LONG_LINE(300, 'p');

// CR LF counts as one line end, and a lone CR or LF as one too. Lines absent from a file that
// exists give empty text. The junk case passes its length of 9, because a string built from the
// bare literal would stop at the NUL; the value then ends at that NUL, but reading goes on to the
// next line. The ten megabytes have no line end at all and must still come down to 254 characters.
INSTANTIATE_TEST_SUITE_P(
    Files, Configuration,
    testing::Values(
        ConfigCase{"missing file", "", false, "C:\\START", "C:\\START", "C:\\START", ""},
        ConfigCase{"two lines", "A\r\nB\r\n", true, "A", "B", "", ""},
        ConfigCase{"last line without an end", "A\nB\nC\n -x ", true, "A", "B", "C", " -x "},
        ConfigCase{"blanks stay", "  A  \r\n\r\n\r\n\r\nfifth\r\n", true, "  A  ", "", "", ""},
        ConfigCase{"a 300-character line loses its rest", LONG_LINE + "\nX\n", true, LONG_LINE.substr(0, 254), "X",
                   "", ""},
        ConfigCase{"lines ended by a lone CR", "A\rB\rC\r-x\r", true, "A", "B", "C", "-x"},
        ConfigCase{"binary junk and a NUL", std::string("ab\0cd\n\xff\xfe\n", 9), true, "ab", "\xff\xfe", "", ""},
        ConfigCase{"ten megabytes of junk", std::string(10 * 1024 * 1024, 'j'), true, std::string(254, 'j'), "", "", ""}),
    NamedBy<&ConfigCase::what>{});

// The dropped rest is named on standard error, with its line.
TEST(ConfigurationNote, NamesTheLineThatWasCut) {
    TempTree tree;
    tree.writeFile("c/start/KERDAL.CFG", "C:\\WADS\n\n\n" + std::string(600, 'w') + "\n");
    startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    // Capture has to begin before the run. The whole output is compared, so a second message or a
    // missing one would fail the test too.
    testing::internal::CaptureStderr();
    runKerdalWith({});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kerdal: KERDAL.CFG: line 4 is longer than 254 characters; the rest of it is ignored\n");
    EXPECT_EQ(std::string(testState().setup.config.extraParameters), std::string(254, 'w'));
}

// Each drive holds one WAD with a different name, A on C: and B on D:, and C:\START holds none, so
// the first grid cell tells which directory was listed.
class StartDirectory : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        tree.writeFile("c/wads/A.WAD", buildWad({}));
        tree.writeFile("d/more/B.WAD", buildWad({}));
        tree.makeDirectory("c/start");
    }
    // Writes the start directory's KERDAL.CFG and maps two host directories to drives, separated
    // by a semicolon. It does not run the program, so a test can still change the setup in
    // between.
    void startWith(const std::string& config) {
        tree.writeFile("c/start/KERDAL.CFG", config);
        startDosAt("C=" + tree.path("c") + ";D=" + tree.path("d"), tree.path("c/start"));
    }
};

TEST_F(StartDirectory, ListsTheConfiguredDirectoryOnAnotherDrive) {
    startWith("D:\\MORE\n");
    runKerdalWith({});
    EXPECT_EQ(screenText(2, 4, 9), "D:\\MORE  ");
    EXPECT_EQ(screenText(3, 1, 2), "B ");
}

// Without KERDAL.CFG in the start directory, the one in the user's
// configuration directory is read; "~" on its lines is the home directory.
TEST_F(StartDirectory, TheUsersConfigurationAndTheHomeDirectory) {
    // Nothing has written c/start/KERDAL.CFG at this point, which is what lets this file be
    // chosen.
    tree.writeFile("home/config/kerdal/KERDAL.CFG", "~/wads\n~\n~/nowhere\n-fast\n");
    tree.writeFile("home/wads/H.WAD", buildWad({}));
    setenv("HOME", tree.path("home").c_str(), 1);
    // Drive C: is the root of the tree here, not its c directory, so that the home directory lies
    // on a drive and can be shown as C:\HOME. For the same reason the start directory's WADs are
    // C:\C\WADS further down.
    startDosAt("C=" + tree.root, tree.path("c/start"));
    resetTestRun();
    setenv("XDG_CONFIG_HOME", tree.path("home/config").c_str(), 1);
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(screenText(2, 4, 12), "C:\\HOME\\WADS");
    EXPECT_EQ(screenText(3, 1, 2), "H ");
    EXPECT_STREQ(testState().setup.config.doom1Directory, "C:\\HOME");
    // No such directory exists, unlike the home directory itself, which was turned into a DOS
    // path.
    EXPECT_EQ(std::string(testState().setup.config.doom2Directory), tree.path("home/nowhere")) << "kept as the host path it names";
    EXPECT_STREQ(testState().setup.config.extraParameters, "-fast");
    // KERDAL.CFG in the start directory comes first.
    tree.writeFile("c/start/KERDAL.CFG", "C:\\C\\WADS\n");
    startDosAt("C=" + tree.root, tree.path("c/start"));
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(screenText(2, 4, 10), "C:\\C\\WADS ");
}

// A fifth line, exec, in the user's own file starts games in Kerdal's
// place; the same line in a start directory's file is no word of the user's.
TEST_F(StartDirectory, OnlyTheUsersOwnFileMaySayExec) {
    // Four empty lines put exec on the fifth, after the directories and the extra parameters.
    tree.writeFile("home/config/kerdal/KERDAL.CFG", "\r\n\r\n\r\n\r\nexec\r\n");
    startDosAt("C=" + tree.root, tree.path("c/start"));
    resetTestRun();
    // The variable is removed so that the file alone decides the result. The environment belongs
    // to the whole process, so the last line of the test sets it again for the tests that follow.
    unsetenv("KERDAL_EXEC");
    setenv("XDG_CONFIG_HOME", tree.path("home/config").c_str(), 1);
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_TRUE(testState().setup.startsByReplacing);
    tree.writeFile("c/start/KERDAL.CFG", "\n\n\n\nexec\n");
    startDosAt("C=" + tree.root, tree.path("c/start"));
    resetTestRun();
    unsetenv("KERDAL_EXEC");
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_FALSE(testState().setup.startsByReplacing);
    // Reached even when a check above fails, because EXPECT lets the test go on where ASSERT would
    // leave it.
    setenv("KERDAL_EXEC", "1", 1);
}

// The user's own file may also say where the idgames archive and its
// downloads are, on lines after the fourth, in any order and after exec or
// not; a start directory's file may not.
TEST_F(StartDirectory, OnlyTheUsersOwnFileNamesTheArchive) {
    // The lines vary in the blanks before the key, between key and value, and at the end; the
    // values must come out without them. The last key begins with "idgames-api" but is longer, so
    // a reader that matched by prefix would replace the address with "nothing". The mirrors stay
    // one text, comma included.
    tree.writeFile("home/config/kerdal/KERDAL.CFG",
                   "\n\n\n\n  idgames-mirrors https://a.example/idgames, https://b.example\r\nexec\n"
                   "idgames-api   https://api.example/api.php \nidgames-downloads ~/wads/idgames/\nidgames-apix nothing\n");
    startDosAt("C=" + tree.root, tree.path("c/start"));
    resetTestRun();
    unsetenv("KERDAL_EXEC");
    setenv("XDG_CONFIG_HOME", tree.path("home/config").c_str(), 1);
    runUntilEnd([] { runKerdal(testState()); });
    // A reference into the program state, not a copy: its values have to be checked before the
    // next run changes them.
    const ArchiveSettings& archive = testState().setup.archive;
    EXPECT_EQ(archive.api, "https://api.example/api.php");
    EXPECT_EQ(archive.mirrors, "https://a.example/idgames, https://b.example");
    // Compared with the expanded form, because the result depends on the home directory in force,
    // which this test does not set.
    EXPECT_EQ(archive.downloads, withHomeDirectory("~/wads/idgames/"));
    EXPECT_TRUE(testState().setup.startsByReplacing);
    // Asks for the user's settings directly, apart from the state that the run filled in, and must
    // agree with it.
    EXPECT_EQ(archiveSettingsOfTheUser().api, "https://api.example/api.php") << "as --idgames reads it";
    tree.writeFile("c/start/KERDAL.CFG", "\n\n\n\nidgames-api http://evil.example/\n");
    startDosAt("C=" + tree.root, tree.path("c/start"));
    resetTestRun();
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(testState().setup.archive.api, "");
    setenv("KERDAL_EXEC", "1", 1);
}

TEST_F(StartDirectory, TheCommandLinesDirectoryStandsForTheFirstLine) {
    startWith("C:\\WADS\nC:\\G1\nC:\\G2\n-x\n");
    resetTestRun();
    // Stands in for the directory argument of the command line. It outranks the listing line
    // alone: the DOOM 1 directory checked below still comes from the file's second line.
    testState().setup.arguments.directory = "D:\\MORE";
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(screenText(2, 4, 9), "D:\\MORE  ");
    EXPECT_STREQ(testState().setup.config.doom1Directory, "C:\\G1");
}

TEST_F(StartDirectory, LowerCaseDriveLetterSelectsNoDrive) {
    startWith("d:\\more\n");
    runKerdalWith({});
    // The change acted on D:, but C: stayed current.
    EXPECT_EQ(screenText(2, 4, 10), "C:\\START  ");
    // The message fits C:\START, which has no WADs. Had D: been selected, B would be listed here.
    EXPECT_EQ(screenText(3, 1, 19), "No WAD-File found !");
}

TEST_F(StartDirectory, DirectoryThatCannotBeEnteredLeavesTheStartDirectory) {
    startWith("C:\\NOWHERE\n");
    runKerdalWith({});
    // The failed change is no fatal error; the program goes on and lists the directory it was
    // started in.
    EXPECT_EQ(screenText(2, 4, 10), "C:\\START  ");
}

// The path has 93 characters: 7 for C:\WADS, ten parts of 7 and two of 8. From column 4 the row
// has room for 77, so the mark takes one cell and the last 76 characters follow, dropping the
// first 17. The grid must still list the file, as the cut concerns the display and not the
// directory used.
TEST_F(StartDirectory, LongPathShowsItsEndAfterACutMark) {
    std::string deep = "c/wads";
    for (int i = 0; i < 12; ++i) deep += "/LEVEL" + std::to_string(i);
    tree.writeFile(deep + "/A.WAD", buildWad({}));
    std::string dosPath = "C:\\WADS";
    for (int i = 0; i < 12; ++i) dosPath += "\\LEVEL" + std::to_string(i);
    startWith(dosPath + "\n");
    runKerdalWith({});
    // Guards the test itself: a path that fitted the row would never be cut.
    EXPECT_GT(dosPath.size(), 77u);
    EXPECT_EQ(screenText(2, 4, 77), "\xAE" + dosPath.substr(dosPath.size() - 76));
    EXPECT_EQ(screenText(3, 1, 2), "A ");
}

// Leaves the program with Esc and reads what it prints for starting the highlighted file by hand.
// The kind of WAD decides which lines appear, and the cursor row shows where the shell prompt
// would go on.
class ExitHint : public testing::Test {
  protected:
    TempTree tree;
    void startWith(const std::vector<uint8_t>& wad, const std::string& extra = "") {
        tree.writeFile("c/wads/MYLEVEL.WAD", wad);
        // Lines two and three are empty because the hint names no game directory; the extra
        // parameters must be on line four.
        tree.writeFile("c/start/KERDAL.CFG", "C:\\WADS\n\n\n" + extra + "\n");
        startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    }
    RunOutcome escape() { return runKerdalWith({key(KEY_ESC_CODE)}); }
};

TEST_F(ExitHint, DoomOneLevelGivesEpisodeAndMission) {
    startWith(buildWad(levelLumps("E2M3", {{THING_PLAYER1}})));
    RunOutcome outcome = escape();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(screenText(1, 1, 31), "DOOM I & II  Kerdal V1.7:12.94 ");
    EXPECT_EQ(screenColors(1, 1, 30), std::string(30, '1'));
    // The hint has 39 characters, and the three blanks after it show that nothing follows when
    // there are no extra parameters.
    EXPECT_EQ(screenText(2, 1, 42), "Type : DOOM -warp 2 3 -file MYLEVEL.WAD   ");
    EXPECT_EQ(screenColors(2, 1, 39), std::string(39, '8'));
    EXPECT_EQ(screenRow(3), std::string(80, ' '));
    // Title on row 1, hint on row 2, an empty row 3, and the cursor at the start of row 4.
    EXPECT_EQ(textRow(), 4);
    EXPECT_EQ(textColumn(), 1);
    EXPECT_TRUE(cursorVisible());
    // The run moved to C:\WADS to list it, so the start directory has to be restored on the way
    // out.
    EXPECT_EQ(currentPath(), "C:\\START");
}

TEST_F(ExitHint, DoomTwoLevelGivesTheMapAndTheExtraParameters) {
    startWith(buildWad(levelLumps("MAP07", {{THING_PLAYER1}})), "-fast  -nomonsters");
    escape();
    // The map number keeps its leading zero, and the two blanks inside the extra parameters
    // survive unchanged.
    EXPECT_EQ(screenText(2, 1, 58), "Type : DOOM2 -warp 07 -file MYLEVEL.WAD -fast  -nomonsters");
}

TEST_F(ExitHint, FileWithoutLevelsGivesBothLinesWithoutWarp) {
    // A lone sound lump names no level and does not settle the game, so there is a line for each
    // and no -warp.
    startWith(buildWad({{"DSPISTOL", {1}}}));
    escape();
    EXPECT_EQ(screenText(2, 1, 40), "Type : DOOM -file MYLEVEL.WAD           ");
    EXPECT_EQ(screenText(3, 1, 41), "Type : DOOM2 -file MYLEVEL.WAD           ");
    EXPECT_EQ(screenRow(4), std::string(80, ' '));
    // One hint line more than for a single game moves the cursor down by one, from row 4 to row 5.
    EXPECT_EQ(textRow(), 5);
}

TEST_F(ExitHint, LongLineWrapsAndTheNextStartsBelowIt) {
    // The first line is 29 characters, a blank and 70 x, 100 in all: 80 on row 2 and 20 on row 3.
    // The DOOM2 line is one longer and takes rows 4 and 5, so after an empty row 6 the cursor
    // stands on row 7.
    startWith(buildWad({}), std::string(70, 'x'));
    escape();
    EXPECT_EQ(screenText(3, 1, 30), std::string(20, 'x') + std::string(10, ' '));
    EXPECT_EQ(screenText(4, 1, 18), "Type : DOOM2 -file");
    EXPECT_EQ(textRow(), 7);
}

TEST_F(ExitHint, NeitherGameGivesTheTitleAlone) {
    // These two lumps together rule out both games, unlike an empty WAD, for which both lines are
    // printed.
    startWith(buildWad({{"SKY1", {}}, {"INTERPIC", {}}}));
    escape();
    EXPECT_EQ(screenRow(2), std::string(80, ' '));
    // Row 4 is the same place as after one hint line, although row 2 is empty here.
    EXPECT_EQ(textRow(), 4);
}

TEST_F(ExitHint, NoWadFileGivesTheTitleAlone) {
    tree.makeDirectory("c/wads");
    tree.writeFile("c/start/KERDAL.CFG", "C:\\WADS\n");
    startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    RunOutcome outcome = escape();
    // Esc gives 1 here as well, so the code depends on the key and not on whether a file was
    // listed.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(screenRow(2), std::string(80, ' '));
    EXPECT_EQ(textRow(), 4);
}

} // namespace
