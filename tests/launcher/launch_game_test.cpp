// Starting the game: the question, the arguments, the game's directory and
// the failure path, with the recording process backend.
#include "kerdal_harness.h"
#include "launcher/extra_words.h"
#include "platform/dos/dos.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include "case_names.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Arguments = std::vector<std::string>;
// Runs Kerdal from scripted keys and mouse clicks on a temporary tree of drives, and checks the
// command it would hand over to or the refusal it shows. A test lays out files and configuration,
// sets the DOS drives and start directory, then runs the script; the outcome tells whether the
// program was replaced by the game, exited, or was still in the list when the script ran out. The
// DOSBox tests that need a real dosbox skip themselves without one. At the end the splitting of
// the extra words is checked without running Kerdal.
const ScriptStep ENTER = key(KEY_ENTER_CODE);

// The configuration these tests write has one setting on each line: the WAD directory, the DOOM 1
// directory, the DOOM 2 directory, then the extra words for the game. An empty line leaves that
// setting empty but must stay, or the lines after it would shift.
class Launch : public testing::Test {
  protected:
    TempTree tree;
    void install(const std::string& relative) { tree.writeProgram(relative); }
    // Both games are installed whatever the configuration says, so a test chooses which can be
    // found by the directories it names. Kerdal starts in c/start, away from the WADs and the
    // games, so a file is found only through the configuration.
    void startWith(const std::vector<uint8_t>& wad, const std::string& config, const std::string& name = "T.WAD") {
        tree.writeFile("c/wads/" + name, wad);
        install("c/games/doom1/doom");
        install("c/games/doom2/DOOM2");
        // Only the user's own configuration lets a game directory hold a host program.
        tree.makeDirectory("c/start");
        writeUserConfiguration(tree, config);
        tree.makeDirectory("d");
        startDosAt("C=" + tree.path("c") + ";D=" + tree.path("d"), tree.path("c/start"));
    }
    // The uneven blanks in the extra words are deliberate: they must vanish from the arguments but
    // survive in the commands shown on the screen.
    void startWith(const std::vector<uint8_t>& wad) {
        startWith(wad, "C:\\WADS\nC:\\GAMES\\DOOM1\nC:\\GAMES\\DOOM2\n  -fast   -nomonsters \n");
    }
    // The arguments after the program's own path.
    Arguments argumentsOf(const RunOutcome& outcome) {
        EXPECT_EQ(outcome.end, RunOutcome::End::Replaced);
        // The check above does not stop the test when it fails, and begin() + 1 on an empty list
        // would be undefined, so an outcome without a command gives no arguments.
        if (outcome.command.arguments.empty()) return {};
        return Arguments(outcome.command.arguments.begin() + 1, outcome.command.arguments.end());
    }
};

TEST_F(Launch, DoomOneFileStartsDoomInItsDirectory) {
    startWith(buildWad(levelLumps("E2M5", {{THING_PLAYER1}})));
    RunOutcome outcome = runKerdalWith({ENTER});
    // DOOM 1 takes the episode and the map as two words, so E2M5 becomes 2 and 5.
    EXPECT_EQ(argumentsOf(outcome),
              (Arguments{"-warp", "2", "5", "-file", tree.path("c/wads/T.WAD"), "-fast", "-nomonsters"}));
    EXPECT_EQ(outcome.command.program, tree.path("c/games/doom1/doom"));
    EXPECT_EQ(outcome.command.workingDirectory, tree.path("c/games/doom1"));
    EXPECT_EQ(screenText(1, 1, 31), "DOOM I & II  Kerdal V1.7:12.94 ");
    EXPECT_EQ(screenColors(1, 1, 30), std::string(30, '1'));
    EXPECT_TRUE(cursorVisible());
}

TEST_F(Launch, DoomTwoFileStartsDoomTwoWithTheMap) {
    startWith(buildWad(levelLumps("MAP07", {{THING_PLAYER1}})));
    // No key is pressed: the left click picks the row and the right button starts the game. MAP07
    // stays one word and keeps its leading zero.
    EXPECT_EQ(argumentsOf(runKerdalWith(leftClick(2, 3) + mouseAt(MOUSE_RIGHT, 70, 10))),
              (Arguments{"-warp", "07", "-file", tree.path("c/wads/T.WAD"), "-fast", "-nomonsters"}));
}

TEST_F(Launch, FileForBothGamesAsksAndDiscardsKeysTypedAhead) {
    // A WAD holding only a sound has no level to tell the two games apart, so Kerdal has to ask.
    startWith(buildWad({{"DSPISTOL", {1}}}));
    // The 2 is typed before the question appears and must be dropped, or DOOM 2 would start. After
    // the pause, x and the up arrow are no answers and are passed over, and the 1 is taken.
    RunOutcome outcome = runKerdalWith({ENTER, key('2'), idle(), key('x'), extendedKey(SCAN_UP), key('1')});
    EXPECT_EQ(screenText(2, 1, 20), "Play DOOM 1 or 2 : 1");
    // The two B stand under the 1 and the 2 offered in the question; the typed answer at the end
    // has the colour of the rest.
    EXPECT_EQ(screenColors(2, 1, 20), "3333333333B3333B3333");
    EXPECT_EQ(textRow(), 3);
    EXPECT_EQ(argumentsOf(outcome), (Arguments{"-file", tree.path("c/wads/T.WAD"), "-fast", "-nomonsters"}));
}

// The question has a way out: Esc ends the program as Esc in the list does.
TEST_F(Launch, EscAtTheQuestionEndsAsEscInTheList) {
    startWith(buildWad({{"DSPISTOL", {1}}}));
    RunOutcome outcome = runKerdalWith({ENTER, idle(), key(KEY_ESC_CODE)});
    EXPECT_EQ(outcome.end, RunOutcome::End::Exited);
    EXPECT_EQ(outcome.exitCode, 1);
    // The blanks are kept as configured: one separates the file name from the extra words, and two
    // more come from the start of the configured line.
    EXPECT_EQ(screenText(2, 1, 46), "Type : DOOM -file T.WAD   -fast   -nomonsters ");
    EXPECT_EQ(screenText(3, 1, 47), "Type : DOOM2 -file T.WAD   -fast   -nomonsters ");
}

TEST_F(Launch, FileForNeitherGameTakesTheFixedPositionsOfTheLevel) {
    std::vector<WadLump> lumps = levelLumps("E1M1", {{THING_PLAYER1}});
    appendLumps(lumps, levelLumps("MAP01", {{THING_PLAYER1}}));
    startWith(buildWad(lumps));
    // The answer 2 reads E1M1 from its fourth character on, which gives the single word 1.
    EXPECT_EQ(argumentsOf(runKerdalWith({ENTER, idle(), key('2')})).at(1), "1");
    // The drives and the start directory are set afresh, so the second run begins where the first
    // did.
    startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    Arguments doom1 = argumentsOf(runKerdalWith({ENTER, idle(), key('1')}));
    // Stops the test here if words are missing, since the next line indexes without a bounds
    // check.
    ASSERT_GE(doom1.size(), 3u);
    EXPECT_EQ(doom1[1] + doom1[2], "11");
}

// A -warp without its level would take the next word for one.
TEST_F(Launch, FileWithoutLevelsStartsWithoutWarp) {
    // The script holds no answer, so this also shows that the lump settles which game to start
    // without a question.
    startWith(buildWad({{"INTERPIC", {}}}));
    EXPECT_EQ(argumentsOf(runKerdalWith({ENTER})),
              (Arguments{"-file", tree.path("c/wads/T.WAD"), "-fast", "-nomonsters"}));
}

TEST_F(Launch, LongHostNameReachesTheGameAsItsHostPath) {
    startWith(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), "C:\\WADS\n\nC:\\GAMES\\DOOM2\n", "My Level Pack.wad");
    // The path is the fourth word, after -warp, 01 and -file, and stays a single argument despite
    // its blanks.
    EXPECT_EQ(argumentsOf(runKerdalWith({ENTER})).at(3), tree.path("c/wads/My Level Pack.wad"));
}

TEST_F(Launch, RootListingGivesOneBackslash) {
    tree.writeFile("d/R.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    startWith(buildWad({}), "D:\\\n\nC:\\GAMES\\DOOM2\n");
    EXPECT_EQ(argumentsOf(runKerdalWith({ENTER})).at(3), tree.path("d/R.WAD"));
}

TEST_F(Launch, MissingGameSaysWhatWasLookedForAndStaysInTheList) {
    // C:\GAMES exists but holds only the two game directories, so the search must not descend into
    // them.
    startWith(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), "C:\\WADS\n\nC:\\GAMES\n");
    RunOutcome outcome = runKerdalWith({ENTER});
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(refusalShown().rfind("DOOM2 not found in C:\\GAMES (looked for DOOM2.COM, DOOM2.EXE, doom2), and DOOMPORT", 0),
              0u)
        << refusalShown();
    // The next key puts the list back as it was, and acts no further.
    runKerdalWith({ENTER, key('x')});
    EXPECT_EQ(refusalShown(), "");
    EXPECT_EQ(screenText(3, 1, 5), "T    ");
}

// DOOM2 really is in d/games, so the refusal comes from the spelling of the drive alone. The
// message names C:\START because the search stays in the start directory.
TEST_F(Launch, LowerCaseDriveLetterOfTheGameDirectoryNamesNoDrive) {
    install("d/games/DOOM2");
    startWith(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), "C:\\WADS\n\nd:\\games\n");
    runKerdalWith({ENTER});
    EXPECT_EQ(refusalShown().substr(0, 27), "DOOM2 not found in C:\\START");
}

// The same configured d:\games works here, since D: is already the current drive. The setup is
// written out by hand because startWith always starts on C:.
TEST_F(Launch, LowerCaseDriveLetterFindsTheGameWhenThatDriveIsCurrent) {
    install("d/games/DOOM2");
    tree.writeFile("d/wads/D.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    writeUserConfiguration(tree, "D:\\WADS\n\nd:\\games\n");
    tree.makeDirectory("c");
    // Started on D:, the start directory the launcher restores is on D: too.
    startDosAt("C=" + tree.path("c") + ";D=" + tree.path("d"), tree.path("d"));
    RunOutcome outcome = runKerdalWith({ENTER});
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced);
    EXPECT_EQ(outcome.command.program, tree.path("d/games/DOOM2"));
}

// There is no skip for a missing dosbox: the length has to be refused whether or not it is
// installed, so that check must answer before the one for the program.
TEST_F(Launch, DosProgramCommandLineLongerThan126IsRefused) {
    startWith(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), "C:\\WADS\n\nC:\\GAMES\\DOS\n" + std::string(90, 'w') + "\n");
    tree.writeFile("c/games/dos/DOOM2.EXE", "MZ");
    runKerdalWith({ENTER});
    EXPECT_NE(refusalShown().find("longer than the 126"), std::string::npos) << refusalShown();
}

// Looks through PATH for an executable dosbox, so the tests below can skip themselves. With
// /usr/bin:/bin the first colon is at 8, so /usr/bin is tried, then the search goes on from 9 and
// ends after /bin, where no colon is left.
bool dosboxInstalled() {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "";
    // The comparison includes the end, so the empty entry after a trailing colon is still looked
    // at, and an empty PATH makes one pass instead of none.
    for (size_t start = 0; start <= directories.size();) {
        size_t end = directories.find(':', start);
        std::string directory = directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (access((directory + "/dosbox").c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

TEST_F(Launch, DosProgramRunsThroughDosboxWithEveryPathOnADriveOfItsOwn) {
    if (!dosboxInstalled()) GTEST_SKIP() << "dosbox is not installed";
    startWith(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), "C:\\WADS\n\nC:\\GAMES\\DOS\n-fast\n");
    tree.writeFile("c/games/dos/DOOM2.EXE", "MZ");
    RunOutcome outcome = runKerdalWith({ENTER});
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced);
    // The list begins at -conf because argumentsOf drops dosbox's own path. The WAD's directory
    // becomes drive D inside DOSBox, whatever drive it had in Kerdal, so the game gets D:\T.WAD.
    Arguments expected{"-conf", "/dev/null", "-c", "mount c \"" + tree.path("c/games/dos") + "\"",
                       "-c", "mount D \"" + tree.path("c/wads") + "\" -t cdrom", "-c", "config -securemode", "-c", "c:",
                       "-c", "DOOM2.EXE -warp 01 -file D:\\T.WAD -fast", "-c", "exit"};
    EXPECT_EQ(argumentsOf(outcome), expected);
    EXPECT_EQ(outcome.command.workingDirectory, tree.path("c/games/dos"));
}

struct RefusedCase {
    const char* what;
    const char* wadName;
    const char* gameDirectory; // under c/
    const char* extra;
    // Only a part of the message, looked for anywhere in it; the full sentences are pinned in the
    // tests of planDosboxCommand.
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one Launch already has.
class DosboxRefusal : public Launch, public testing::WithParamInterface<RefusedCase> {};

TEST_P(DosboxRefusal, SaysWhyInPlace) {
    if (!dosboxInstalled()) GTEST_SKIP() << "dosbox is not installed";
    std::string directory = GetParam().gameDirectory;
    // The program goes into the directory the case names, so it is found and the refusal can only
    // come from planning the DOSBox command.
    tree.writeFile("c/" + directory + "/DOOM2.EXE", "MZ");
    startWith(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})),
              "C:\\WADS\n\nC:\\" + directory + "\n" + GetParam().extra + "\n", GetParam().wadName);
    runKerdalWith({ENTER});
    EXPECT_NE(refusalShown().find(GetParam().reason), std::string::npos) << refusalShown();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosboxRefusal,
    testing::Values(RefusedCase{"redirection", "T.WAD", "DOS", "> NUL", "holds <, > or |"},
                    RefusedCase{"long host name", "My Level Pack.wad", "DOS", "", "has no DOS name of its own"},
                    RefusedCase{"quote in the directory", "T.WAD", "DO\"S", "", "cannot be mounted"}),
    NamedBy<&RefusedCase::what>{});

TEST_F(Launch, NoWadFileEndsWithStatusZero) {
    tree.makeDirectory("c/empty");
    // This configuration lies in the start directory instead of the user's own place, which is
    // enough here because no host program has to be found through it.
    tree.writeFile("c/start/KERDAL.CFG", "C:\\EMPTY\n");
    startDosAt("C=" + tree.path("c"), tree.path("c/start"));
    RunOutcome outcome = runKerdalWith({ENTER});
    // With nothing to list, Kerdal ends by itself with status 0, unlike Esc, which ends it with 1.
    EXPECT_EQ(outcome.end, RunOutcome::End::Exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(textRow(), 3);
}

struct WordsCase {
    const char* text;
    std::vector<std::string> words;
};

// Prints the text quoted and escaped, so an empty text and one with a tab can be told apart in a
// failure.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class ExtraWords : public testing::TestWithParam<WordsCase> {};

TEST_P(ExtraWords, SplitIntoAtLeastTwentySlots) {
    std::vector<std::string> slots = splitExtraWords(GetParam().text);
    std::vector<std::string> expected = GetParam().words;
    // Fewer words than MAX_EXTRA_WORDS are padded with empty strings, but more are never cut: the
    // case with 22 words expects all 22 back.
    if (expected.size() < MAX_EXTRA_WORDS) expected.resize(MAX_EXTRA_WORDS);
    EXPECT_EQ(slots, expected);
}

// Only blanks separate words, so a and b joined by a tab stay one word, and runs of blanks or
// blanks at either end make no empty word between the others.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExtraWords,
    testing::Values(WordsCase{"", {}}, WordsCase{"  one   two ", {"one", "two"}}, WordsCase{"a\tb c", {"a\tb", "c"}},
                    WordsCase{"/usr/share/games/doom/freedoom2.wad", {"/usr/share/games/doom/freedoom2.wad"}},
                    WordsCase{"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22",
                              {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                               "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22"}}),
    NamedBy<&WordsCase::text>{});

} // namespace
