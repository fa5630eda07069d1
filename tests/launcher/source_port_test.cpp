// The source port of the host, when the game directory holds no game: the
// port the user chose or the first well-known one, with the game's IWAD.
#include "kerdal_harness.h"
#include "platform/dos/dos.h"
#include "shell/run_kerdal.h"
#include "recording_game.h"
#include "test_game_places.h"
#include "games/iwads.h"
#include "wad_writer/wad_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "case_names.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Arguments = std::vector<std::string>;

std::vector<uint8_t> asBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Keeps the order of the parts, which matters in a WAD, where the lumps of a map follow their
// marker.
std::vector<WadLump> joined(const std::vector<std::vector<WadLump>>& parts) {
    std::vector<WadLump> lumps;
    for (const auto& part : parts) appendLumps(lumps, part);
    return lumps;
}
const ScriptStep ENTER = key(KEY_ENTER_CODE);

// Runs the whole program against a temporary tree. SetUp points the environment into the tree, a
// test then changes files, variables or the members port and saves, and run() writes T.WAD, feeds
// in the keys and returns how the program ended: replaced by the command of a port, or still there
// when the script ran out. The C drive is the tree's directory c, so c/wads is C:\WADS to the
// program.
class SourcePort : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        // Comes before the variables below are set, so that their values are the ones that stay.
        resetTestRun();
        // Both programs are present in each test unless it removes them. Tests that want another
        // port delete doom, and where it would be chosen woof as well.
        install("bin/doom");
        install("bin/woof");
        // These IWADs are just the four letters of the signature. They can be chosen by name but
        // define no levels, textures or flats, so tests that depend on the contents write their
        // own.
        tree.writeFile("iwads/DOOM.WAD", "IWAD");
        tree.writeFile("iwads/freedoom1.wad", "IWAD");
        tree.writeFile("iwads/doom2.wad", "IWAD");
        tree.makeDirectory("home");
        tree.makeDirectory("c/wads");
        // The PATH holds the tree's directory alone, so ports installed on the machine that runs
        // the tests do not change the result.
        setenv("PATH", tree.path("bin").c_str(), 1);
        setenv("HOME", tree.path("home").c_str(), 1);
        setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
        // Unset for each test, since some tests set it and the environment outlives them within
        // the process.
        unsetenv("DOOMWADPATH");
        // Flatpak exports of the user are looked for below this directory, which one of the tests
        // fills.
        setenv("XDG_DATA_HOME", tree.path("home/data").c_str(), 1);
    }
    void install(const std::string& relative) { tree.writeProgram(relative); }
    // DOOMPORT for the next run, or empty for none.
    std::string port;
    // KERDAL_SAVES for the next run, or empty for none.
    std::string saves;
    // Started in the listing directory without KERDAL.CFG, as a new user does.
    RunOutcome run(const std::vector<uint8_t>& wad, const std::vector<ScriptStep>& script = {ENTER}) {
        // Written anew on each call, so one test can run several WADs in turn in the same tree.
        tree.writeFile("c/wads/T.WAD", wad);
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun(); // which points DOOMPORT away from this machine's ports, and turns saves off
        // Set after the reset, which would otherwise turn the saves off again.
        if (!saves.empty()) setenv("KERDAL_SAVES", saves.c_str(), 1);
        if (port.empty()) {
            // Removed and not set to an empty text, because the reset has just given it a value of
            // its own.
            unsetenv("DOOMPORT");
        } else {
            setenv("DOOMPORT", port.c_str(), 1);
        }
        setScript(script);
        // Starting a port ends the run with the outcome Replaced and the command recorded. A
        // refusal leaves the program on its screen until the script is used up, which gives
        // ScriptEnded.
        return runUntilEnd([] { runKerdal(testState()); });
    }
    // As run, with the host's fixed places that the test set.
    RunOutcome runWithPlaces(const std::vector<uint8_t>& wad) {
        tree.writeFile("c/wads/T.WAD", wad);
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        // run()'s reset is left out here, so nothing comes between the places the test has set and
        // the start.
        unsetenv("DOOMPORT");
        setScript({ENTER});
        return runUntilEnd([] { runKerdal(testState()); });
    }
    // Returns the words after the program, so that in the result index 0 is -iwad and index 1 its
    // path. Tests that read outcome.command.arguments directly count the program too and are one
    // higher.
    Arguments argumentsOf(const RunOutcome& outcome) {
        EXPECT_EQ(outcome.end, RunOutcome::End::Replaced) << screenRow(2) << screenRow(3);
        // The expectation above does not stop the test. Without this return, begin() + 1 would
        // step past the end of an empty vector; callers that use at() then get an exception
        // instead of a wild read.
        if (outcome.command.arguments.empty()) return {};
        return Arguments(outcome.command.arguments.begin() + 1, outcome.command.arguments.end());
    }
    std::string wad() { return tree.path("c/wads/T.WAD"); }
};

TEST_F(SourcePort, DoomOneFileGetsTheDoomIwadAndTheEpisodeAndMission) {
    RunOutcome outcome = run(buildWad(levelLumps("E2M3", {{THING_PLAYER1}})));
    EXPECT_EQ(outcome.command.program, tree.path("bin/doom"));
    // E2M3 gives the words 2 and 3, and DOOM.WAD is taken before freedoom1.wad, which is there as
    // well.
    EXPECT_EQ(argumentsOf(outcome), (Arguments{"-iwad", tree.path("iwads/DOOM.WAD"), "-warp", "2", "3", "-file", wad()}));
    EXPECT_EQ(outcome.command.workingDirectory, tree.path("c/wads"));
}

TEST_F(SourcePort, DoomTwoFileGetsTheDoomTwoIwad) {
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP07", {{THING_PLAYER1}})))),
              (Arguments{"-iwad", tree.path("iwads/doom2.wad"), "-warp", "07", "-file", wad()}));
}

TEST_F(SourcePort, AFileForBothGamesGetsTheIwadOfTheAnsweredGame) {
    // A single sound lump fits either game, so Enter leads to a question. The script lets the
    // program idle once and then answers with a digit: 2 for DOOM 2 here, 1 for DOOM below.
    EXPECT_EQ(argumentsOf(run(buildWad({{"DSPISTOL", {1}}}), {ENTER, idle(), key('2')})).at(1),
              tree.path("iwads/doom2.wad"));
    EXPECT_EQ(argumentsOf(run(buildWad({{"DSPISTOL", {1}}}), {ENTER, idle(), key('1')})).at(1),
              tree.path("iwads/DOOM.WAD"));
}

TEST_F(SourcePort, AnIwadInTheExtraWordsIsKeptAlone) {
    // The fourth line of the configuration holds the extra words. The third, empty here, is the
    // game directory.
    tree.writeFile("c/wads/KERDAL.CFG", "C:\\WADS\n\n\n-iwad tnt.wad -fast\n");
    // No -iwad is added in front, although iwads/doom2.wad would be found. The user's words stand
    // at the end as written.
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})))),
              (Arguments{"-warp", "01", "-file", wad(), "-iwad", "tnt.wad", "-fast"}));
}

TEST_F(SourcePort, TheGameDirectoryComesBeforeTheEnvironmentsPlacesInAnyCase) {
    tree.writeFile("c/wads/KERDAL.CFG", "C:\\WADS\n\nC:\\GAMES\n");
    tree.writeFile("c/games/Doom2.WAD", "IWAD");
    // The name on disk is Doom2.WAD, in mixed case, and it is returned as it is spelled there. The
    // doom2.wad of DOOMWADDIR is still present and loses.
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})))).at(1), tree.path("c/games/Doom2.WAD"));
    // With no doom2.wad anywhere, Freedoom's is taken, from DOOMWADPATH.
    std::filesystem::remove(tree.path("c/games/Doom2.WAD"));
    // Both copies of doom2.wad have to go, or the search would never come to Freedoom's.
    std::filesystem::remove(tree.path("iwads/doom2.wad"));
    tree.writeFile("more/FreeDoom2.wad", "IWAD");
    // The first entry does not exist and is passed over for the second.
    setenv("DOOMWADPATH", (tree.path("none") + ":" + tree.path("more")).c_str(), 1);
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})))).at(1), tree.path("more/FreeDoom2.wad"));
}

TEST_F(SourcePort, TheUsersChoiceComesFirst) {
    port = "woof"; // a name on the PATH
    // Without DOOMPORT this start would take bin/doom, as the other tests show.
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))).command.program, tree.path("bin/woof"));
    install("elsewhere/my port");
    // A full path may contain a space: it is taken as one program and not split into words.
    port = tree.path("elsewhere/my port");
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))).command.program, tree.path("elsewhere/my port"));
    // DOOMPORT has to be gone for the link in the home directory to be seen at work.
    port.clear();
    std::filesystem::create_symlink(tree.path("bin/woof"), tree.path("home/.doomport"));
    // The program expected is the link's target and not ~/.doomport itself.
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))).command.program, tree.path("bin/woof"));
}

struct FailureCase {
    const char* what;
    const char* port;    // DOOMPORT, or "" for none
    bool withPorts;      // bin/doom and bin/woof stay
    bool withIwads;
    // Only a part is compared, because the full text can go on with paths of the temporary tree.
    const char* reason;  // a part of the failure line
};

// Turned into a std::string first: GoogleTest prints a char pointer with its address, which would
// differ from one run to the next.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

// SourcePort is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class SourcePortFailure : public SourcePort, public testing::WithParamInterface<FailureCase> {};

TEST_P(SourcePortFailure, SaysWhyInPlace) {
    port = GetParam().port;
    // SetUp has installed the ports and IWADs, so a case describes what is to be taken away again.
    if (!GetParam().withPorts) {
        std::filesystem::remove(tree.path("bin/doom"));
        std::filesystem::remove(tree.path("bin/woof"));
        setenv("PATH", tree.path("bin").c_str(), 1);
    }
    if (!GetParam().withIwads) std::filesystem::remove_all(tree.path("iwads"));
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    // The program has to be still running after the refusal, with the reason on its screen.
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded) << GetParam().what;
    EXPECT_NE(refusalShown().find(GetParam().reason), std::string::npos) << GetParam().what << ": " << refusalShown();
}

// The first reason ends at "in ", just before the directories of the temporary tree. The last row
// keeps ports and IWADs in place, which shows that a wrong DOOMPORT is refused and not silently
// replaced by bin/doom.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourcePortFailure,
    testing::Values(FailureCase{"no IWAD", "", true, false, "doom is installed, but no DOOM 2 IWAD was found (looked for doom2.wad, doom2f.wad, tnt.wad, plutonia.wad, "
                                                                            "freedoom2.wad or freedm.wad in "},
                    FailureCase{"no port", "", false, true, "DOOM2 not found in C:\\WADS (looked for DOOM2.COM, DOOM2.EXE), and no source port is installed"},
                    FailureCase{"a DOOMPORT that names nothing", "nothing-here", true, true, "DOOMPORT names nothing-here, which is no program"}),
    NamedBy<&FailureCase::what>{});

// The start directory is where add-ons are unpacked: a program that came
// with one never runs on Enter without KERDAL.CFG naming its directory.
TEST_F(SourcePort, TheFixedPlacesOfTheHostComeLast) {
    std::filesystem::remove_all(tree.path("iwads"));
    // Below one of the directories of XDG_DATA_DIRS, where games/doom is added to the entry. It is
    // the second entry, and the first one does not exist.
    tree.writeFile("usr/share/games/doom/freedoom2.wad", "IWAD");
    setTestGamePlaces({tree.path("usr/games")});
    setenv("XDG_DATA_DIRS", (tree.path("opt/share") + ":" + tree.path("usr/share")).c_str(), 1);
    // With nothing on the PATH, only the fixed places set above can supply the port.
    setenv("PATH", tree.path("nothing").c_str(), 1);
    install("usr/games/chocolate-doom");
    RunOutcome outcome = runWithPlaces(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    EXPECT_EQ(outcome.command.program, tree.path("usr/games/chocolate-doom"));
    // The IWAD is found only through XDG_DATA_DIRS, since the directory DOOMWADDIR names was
    // deleted.
    EXPECT_EQ(argumentsOf(outcome).at(1), tree.path("usr/share/games/doom/freedoom2.wad"));
}

// An archive can plant a KERDAL.CFG of its own in the start directory;
// only the user's own, in the XDG place, can name a game directory whose
// host program runs.
TEST_F(SourcePort, AGameProgramInTheStartDirectoryRunsOnlyByTheUsersOwnConfiguration) {
    // The program lies in the start directory for the whole test. Only the configuration changes
    // between the four runs.
    install("c/wads/doom2");
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))).command.program, tree.path("bin/doom"));
    tree.writeFile("c/wads/KERDAL.CFG", "C:\\WADS\n\nC:\\WADS\n");
    // The third line names C:\WADS as the game directory, but this file lies in the start
    // directory itself, so bin/doom is still the one started.
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))).command.program, tree.path("bin/doom"));
    // Removed so that the next run depends on the user's own file alone, which has the same
    // contents.
    std::filesystem::remove(tree.path("c/wads/KERDAL.CFG"));
    writeUserConfiguration(tree, "C:\\WADS\n\nC:\\WADS\n");
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))).command.program, tree.path("c/wads/doom2"));
    // A relative directory of the user's own file names wherever Kerdal was started: it trusts nothing.
    writeUserConfiguration(tree, ".\n.\n.\n");
    // The same kind of file in the user's own place, but with relative directories, does not let
    // doom2 run.
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))).command.program, tree.path("bin/doom"));
}

TEST_F(SourcePort, AZdoomFileGoesToTheFlatpakOfUZDoomWithItsFilesGranted) {
    // woof stays on the PATH and is passed over, because it does not play a UDMF map.
    std::filesystem::remove(tree.path("bin/doom"));
    install("bin/flatpak");
    install("home/data/flatpak/exports/bin/org.zdoom.UZDoom");
    // Both applications could play the file, so the expected id also shows which of the two comes
    // first.
    install("home/data/flatpak/exports/bin/org.zdoom.GZDoom");
    // The TEXTMAP lump after the marker is what makes this a UDMF map, and so a file of the ZDoom
    // family.
    std::vector<WadLump> lumps{{"MAP01", {}}, {"TEXTMAP", asBytes("thing { type = 1; skill2 = true; }")}, {"ENDMAP", {}}};
    RunOutcome outcome = run(buildWad(lumps));
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << refusalShown();
    EXPECT_EQ(outcome.command.program, tree.path("bin/flatpak"));
    // Each of the two directories is granted for reading, the IWAD's first. Neither lies below
    // /usr, so the paths are passed on unchanged, without /run/host.
    EXPECT_EQ(outcome.command.arguments,
              (Arguments{tree.path("bin/flatpak"), "run", "--filesystem=" + tree.path("iwads") + ":ro",
                         "--filesystem=" + tree.path("c/wads") + ":ro", "org.zdoom.UZDoom", "-iwad",
                         tree.path("iwads/doom2.wad"), "-warp", "01", "-file", wad()}));
    // Without the flatpak program, that is what Enter says is missing.
    std::filesystem::remove(tree.path("bin/flatpak"));
    // bin/woof is still installed, yet the start is refused and not given to a port that cannot
    // play the file.
    EXPECT_EQ(run(buildWad(lumps)).end, RunOutcome::End::ScriptEnded);
    EXPECT_EQ(refusalShown(), "uzdoom (Flatpak org.zdoom.UZDoom) is installed, but the flatpak program that starts it "
                              "is not (apt install flatpak)");
}

TEST_F(SourcePort, SavesGoToADirectoryOfTheirOwnMadeJustBeforeTheStart) {
    // chocolate-doom takes -savedir. With doom gone it is found before woof.
    std::filesystem::remove(tree.path("bin/doom"));
    install("bin/chocolate-doom");
    saves = tree.path("home/saves");
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << refusalShown();
    // The words are counted with the program here: the program, -iwad, its path, then the option
    // at index 3 and the directory at index 4.
    ASSERT_EQ(outcome.command.arguments.at(3), "-savedir");
    std::string directory = outcome.command.arguments.at(4);
    // A search limited to position 0 is a test for the prefix. The hash that follows depends on
    // the path of the temporary tree and cannot be written down.
    EXPECT_EQ(directory.rfind(tree.path("home/saves/T-"), 0), 0u) << directory;
    struct stat status {};
    ASSERT_EQ(stat(directory.c_str(), &status), 0);
    // The mask removes the bits of the file type. What is left gives the directory to its owner
    // alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Saves made under the stem alone, before the file's name told it apart, are still its own.
    std::filesystem::remove(directory);
    // The hashed directory of the first run was just deleted, so the one named by the stem alone
    // is the only one there.
    tree.makeDirectory("home/saves/T");
    outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    EXPECT_EQ(outcome.command.arguments.at(4), tree.path("home/saves/T"));
    // A place that cannot hold a directory: the start goes on without the option, and says why.
    tree.writeFile("home/file", "");
    // The saves root is now a plain file, so no directory can be made below it.
    saves = tree.path("home/file");
    outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced);
    // At the index where -savedir stood there is now the next option.
    EXPECT_EQ(outcome.command.arguments.at(3), "-warp");
    EXPECT_NE(outcome.command.notice.find("kerdal: the saves go where the port keeps them: cannot make"),
              std::string::npos)
        << outcome.command.notice;
}

// Space and Insert mark files; Enter starts the marked ones in the order
// of marking and the highlighted one last, the verdict the highest of theirs.
TEST_F(SourcePort, MarkedFilesStartTogetherInTheOrderOfMarking) {
    // Without doom the first program that plays a Boom file is woof, which lets the verdict show
    // in the program chosen.
    std::filesystem::remove(tree.path("bin/doom"));
    std::vector<WadLump> boom = levelLumps("MAP02", {{THING_PLAYER1}});
    // This one lump makes B.WAD a Boom file. The other two are vanilla.
    boom.push_back({"SWITCHES", {}});
    tree.writeFile("c/wads/B.WAD", buildWad(boom));
    tree.writeFile("c/wads/A.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    const ScriptStep DOWN = extendedKey(SCAN_DOWN);
    // The list is A, B, T with the highlight on A. Down and Space mark B, Up and Insert mark A,
    // and two steps down reach T, where Enter starts. Marking does not move the highlight.
    RunOutcome outcome = run(buildWad(levelLumps("MAP03", {{THING_PLAYER1}})),
                             {DOWN, key(' '), extendedKey(SCAN_UP), extendedKey(SCAN_INSERT), DOWN, DOWN, ENTER});
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << refusalShown();
    EXPECT_EQ(outcome.command.program, tree.path("bin/woof"));
    // The complevel comes from B.WAD and the level from T.WAD, the highlighted file, while the
    // files follow in the order of marking: B, A, T.
    EXPECT_EQ(Arguments(outcome.command.arguments.begin() + 3, outcome.command.arguments.end()),
              (Arguments{"-complevel", "9", "-warp", "03", "-file", tree.path("c/wads/B.WAD"), tree.path("c/wads/A.WAD"),
                         wad()}));
}

// Esc while many marked files are read stops the reading and starts
// nothing, without leaving Kerdal; what was read is kept for the next Enter.
TEST_F(SourcePort, EscStopsTheReadingOfManyMarkedFiles) {
    std::vector<ScriptStep> marking;
    // The names run from A10 to A39. With two digits each they sort in the order of the loop, and
    // T.WAD comes after them all.
    for (int file = 0; file < 30; ++file) {
        tree.writeFile("c/wads/A" + std::to_string(10 + file) + ".WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
        // Each mark is followed by a step down, so after thirty rounds the highlight rests on
        // T.WAD, which is not marked.
        marking.insert(marking.end(), {key(' '), extendedKey(SCAN_DOWN)});
    }
    // Esc is already waiting in the script when Enter begins the reading, and so interrupts it.
    marking.insert(marking.end(), {ENTER, key(KEY_ESC_CODE)});
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), marking).end, RunOutcome::End::ScriptEnded)
        << refusalShown() << "|" << screenRow(2) << "|" << screenRow(24);
    // F3 reads them as Enter does, and Esc stops it before the level screen.
    std::vector<ScriptStep> levels(marking.begin(), marking.end() - 2);
    // The last two keys, Enter and Esc, were cut from the copy, and F3 takes the place of Enter.
    levels.insert(levels.end(), {extendedKey(SCAN_F3), key(KEY_ESC_CODE)});
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), levels).end, RunOutcome::End::ScriptEnded);
    // Fewer analyses than marks prove that the reading was cut short and did not merely end
    // without a start.
    EXPECT_LT(testState().analyses.ofMarks.size(), 30u);
    // The script is now marks, Enter, Esc, Enter: the second Enter has to finish what the first
    // one began.
    marking.push_back(ENTER);
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), marking);
    Arguments arguments = argumentsOf(outcome);
    // The last of the marked files is there exactly once, so the interrupted reading neither lost
    // it nor added it twice.
    EXPECT_EQ(std::count(arguments.begin(), arguments.end(), tree.path("c/wads/A39.WAD")), 1) << arguments.size();
    // The highlighted file comes last, after the marked ones.
    EXPECT_EQ(arguments.back(), wad());
}

TEST_F(SourcePort, MarkedFilesOfBothGamesAreRefusedNamingBoth) {
    tree.writeFile("c/wads/A.WAD", buildWad(levelLumps("E1M1", {{THING_PLAYER1}})));
    // A.WAD is marked and T.WAD is only highlighted, yet both count as the files to be started.
    run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), {key(' '), extendedKey(SCAN_DOWN), ENTER});
    EXPECT_EQ(refusalShown(), "A.WAD is for DOOM and T.WAD for DOOM 2: the marked files cannot be played together");
}

// dsda-doom plays back a demo file only: the lump goes to the cache first.
TEST_F(SourcePort, ADemoLumpGoesToTheCacheForAPortThatWantsAFile) {
    std::filesystem::remove(tree.path("bin/doom"));
    // woof is still installed, but dsda-doom comes before it in the search.
    install("bin/dsda-doom");
    std::vector<uint8_t> demo{109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x80};
    // The lump's name is bytes of the file: the cache file takes a plain name.
    for (auto [lump, file] : {std::pair<std::string, std::string>{"DEMO1", "T-DEMO1.lmp"}, {"DEMO/../", "T-DEMO____.lmp"},
                              {"DEMO1\x1b[", "T-DEMO1__.lmp"}}) {
        std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
        // The replacement is made character by character: in "DEMO/../" the two slashes and the
        // two dots become four underscores, so the name cannot lead out of the cache directory. An
        // escape character and a bracket become two.
        lumps.push_back({lump, demo});
        tree.writeFile("c/wads/T.WAD", buildWad(lumps));
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        // The steps of run() are written out here, because the cache directory has to be set
        // between the reset and the start.
        setenv("XDG_CACHE_HOME", tree.path("home/cache").c_str(), 1);
        unsetenv("DOOMPORT");
        // F3 opens the screen of the levels. One step down goes past MAP01 to the demo, and Enter
        // plays it.
        setScript({extendedKey(SCAN_F3), extendedKey(SCAN_DOWN), ENTER});
        RunOutcome outcome = runUntilEnd([] { runKerdal(testState()); });
        ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << lump << ": " << refusalShown();
        std::string cached = tree.path("home/cache/kerdal/demos/" + file);
        // The demo's path is the last word, as the argument of -playdemo.
        EXPECT_EQ(outcome.command.arguments.back(), cached) << lump;
        // The cache file is the lump byte for byte. It has to exist by the time the port is
        // started.
        EXPECT_EQ(readTextFile(cached), std::string(demo.begin(), demo.end())) << lump;
    }
}

TEST_F(SourcePort, ADoomwadpathEntryMayNameTheIwadItself) {
    tree.writeFile("elsewhere/FreeDoom2.WAD", "IWAD");
    std::filesystem::remove(tree.path("iwads/doom2.wad"));
    // The second entry is a file and not a directory. It is taken for its name, whatever the case
    // of the letters.
    setenv("DOOMWADPATH", (tree.path("nowhere") + ":" + tree.path("elsewhere/FreeDoom2.WAD")).c_str(), 1);
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})))).at(1),
              tree.path("elsewhere/FreeDoom2.WAD"));
}

// Where the stores put the IWADs, after every place the ports search: each
// Steam library's games' base/ and rerelease/, then GOG's game folders.
TEST_F(SourcePort, AnIwadOfSteamOrGogIsFoundAfterThePortsPlaces) {
    // Removed from the ports' own places, so that the search has to go on to the stores. The other
    // IWADs in that directory are for DOOM.
    std::filesystem::remove(tree.path("iwads/doom2.wad"));
    // The library lies outside Steam's own directory and has a space in its name, so it can be
    // found only through the file written below.
    std::string library = tree.path("games/steam library");
    tree.writeFile("home/.local/share/Steam/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + tree.path("home/.local/share/Steam") +
                       "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library + "\"\n\t}\n\t\"2\" { \"path\" \"/\" }\n}\n");
    tree.writeFile("games/steam library/steamapps/common/Ultimate Doom/rerelease/DOOM2.WAD", "IWAD");
    // Another WAD beside the IWAD. It has none of the names looked for.
    tree.writeFile("games/steam library/steamapps/common/Ultimate Doom/rerelease/id1.wad", "PWAD");
    std::filesystem::create_directory_symlink(tree.path("home/.local/share/Steam"), tree.path("home/.steam-link"));
    tree.makeDirectory("home/.steam");
    // Steam's directory can now be reached by a second path as well, through the link in ~/.steam.
    std::filesystem::create_directory_symlink(tree.path("home/.local/share/Steam"), tree.path("home/.steam/steam"));
    std::vector<uint8_t> wad = buildWad(levelLumps("MAP01", {{THING_PLAYER1}}));
    RunOutcome outcome = run(wad);
    EXPECT_EQ(argumentsOf(outcome).at(1), library + "/steamapps/common/Ultimate Doom/rerelease/DOOM2.WAD") << refusalShown();
    run(wad, {extendedKey(SCAN_F3)});
    // The text has 68 characters and is padded with eight spaces to the 76 read from the screen,
    // so anything left over on the row would show.
    EXPECT_EQ(screenText(4, 1, 76), "Enter  starts doom with DOOM2.WAD of Steam's Ultimate Doom/rerelease" + std::string(8, ' '));
    // GOG's folders come after Steam's; without Steam's, the GOG copy is taken.
    tree.writeFile("home/GOG Games/DOOM 2/tnt.wad", "IWAD");
    // tnt.wad is now present too, but the doom2.wad of the library is still the one taken.
    EXPECT_EQ(argumentsOf(run(wad)).at(1), library + "/steamapps/common/Ultimate Doom/rerelease/DOOM2.WAD");
    std::filesystem::remove_all(tree.path("games"));
    // The file of libraries still names the deleted directory. The search passes over it and comes
    // to GOG's folders.
    EXPECT_EQ(argumentsOf(run(wad)).at(1), tree.path("home/GOG Games/DOOM 2/tnt.wad"));
    // For one name the ports' own places still come first.
    tree.writeFile("iwads/TNT.WAD", "IWAD");
    // Both places now hold a tnt.wad. The one in DOOMWADDIR wins, in spite of the other case of
    // its letters.
    EXPECT_EQ(argumentsOf(run(wad)).at(1), tree.path("iwads/TNT.WAD"));
}

TEST(SteamLibraries, AreReadFromTheirPathKeysAlone) {
    // Labels and the numbers below apps are skipped. In the second path the backslashes escape the
    // quotes, which belong to the directory's name and stay in the result.
    EXPECT_EQ(steamLibraryPaths("\"libraryfolders\" { \"0\" { \"path\" \"/home/u/.local/share/Steam\" \"label\" \"\" }"
                                " \"1\" { \"path\" \"/mnt/Games \\\"two\\\"\" \"apps\" { \"2280\" \"123\" } } }"),
              (std::vector<std::string>{"/home/u/.local/share/Steam", "/mnt/Games \"two\""}));
    // Three entries that are dropped: a relative path, one that starts with a drive letter, and
    // one whose closing quote is missing.
    EXPECT_EQ(steamLibraryPaths("\"path\" \"relative\" \"path\" \"C:\\\\Games\" \"path\" \"/cut"),
              std::vector<std::string>{}) << "only absolute paths, and nothing of a text cut short";
    // A text of the size limit made of quotes alone gives no path.
    std::string huge(STEAM_LIBRARIES_MOST_BYTES, '"');
    EXPECT_TRUE(steamLibraryPaths(huge).empty());
}

// A flat or texture that neither the file nor the IWAD has stops
// chocolate-doom, not dsda-doom: Enter takes dsda-doom and says why.
TEST_F(SourcePort, AMissingFlatOrTextureNeedsAPortThatGoesOn) {
    std::filesystem::remove(tree.path("bin/doom"));
    std::filesystem::remove(tree.path("bin/woof"));
    // chocolate-doom comes first in the search and is the port that stops on missing names;
    // dsda-doom is the one that goes on.
    install("bin/chocolate-doom");
    install("bin/dsda-doom");
    // The first list holds the textures, the second the flats.
    tree.writeFile("iwads/doom2.wad", iwadDefining({"STARTAN3"}, {"FLOOR4_8", "F_SKY1"}));
    EXPECT_EQ(run(buildWad(levelNaming("STARTAN3", "FLOOR4_8"))).command.program, tree.path("bin/chocolate-doom"))
        << refusalShown();
    // The level names its texture in mixed case. It is looked up and reported in capitals, as
    // STARTAN9.
    RunOutcome missing = run(buildWad(levelNaming("starTAN9", "_NOTHING")));
    EXPECT_EQ(missing.command.program, tree.path("bin/dsda-doom")) << refusalShown();
    // The notice gives the map, the kind and the name of each missing piece, then the port that
    // was passed over because of them.
    EXPECT_NE(missing.command.notice.find("kerdal: neither the files nor doom2.wad have MAP01 flat _NOTHING, MAP01 "
                                          "texture STARTAN9; chocolate-doom stops on them"),
              std::string::npos)
        << missing.command.notice;
    // The level screen's Enter row names them too.
    run(buildWad(levelNaming("starTAN9", "_NOTHING")), {extendedKey(SCAN_F3)});
    // The sentence is broken over two rows of 80 columns. Joined, they show the spaces that end
    // the first row and the indent of the second.
    EXPECT_NE((screenText(4, 1, 80) + screenText(5, 1, 80)).find("have    "
                                                                 "       MAP01 flat _NOTHING, MAP01 texture STARTAN9"),
              std::string::npos)
        << screenText(4, 1, 80) << "\n" << screenText(5, 1, 80);
    // The file's own flats and textures count, and an IWAD that defines none tells nothing.
    std::vector<WadLump> own = levelNaming("STARTAN3", "MYFLAT");
    // A flat is 64 by 64 pixels of one byte each, hence the 4096 bytes. The markers around it are
    // what make the lump a flat.
    appendLumps(own, {{"FF_START", {}}, {"MYFLAT", std::vector<uint8_t>(4096, 0)}, {"FF_END", {}}});
    // MYFLAT is missing from the IWAD but present in the file, so nothing is missing and the first
    // port is kept.
    EXPECT_EQ(run(buildWad(own)).command.program, tree.path("bin/chocolate-doom"));
    // A file that needs more than a vanilla port is told nothing of them.
    std::vector<WadLump> boom = levelNaming("STARTAN9", "_NOTHING");
    // SWITCHES makes the file a Boom one, so chocolate-doom is out of the question before any
    // texture is looked at.
    appendLumps(boom, {{"SWITCHES", std::vector<uint8_t>(20, 0)}});
    EXPECT_EQ(run(buildWad(boom)).command.notice.find("neither the files"), std::string::npos);
    tree.writeFile("iwads/doom2.wad", "IWAD");
    // The IWAD is down to its four letters again. With no definitions to compare against, nothing
    // can be called missing, and the first port is taken.
    EXPECT_EQ(run(buildWad(levelNaming("STARTAN9", "_NOTHING"))).command.program, tree.path("bin/chocolate-doom"));
}

// A file whose levels use textures that only one of the IWADs found has is
// for that IWAD: Enter takes it and says so, unless the IWAD was chosen.
TEST_F(SourcePort, TheLevelsTexturesChooseTheIwadAmongThoseFound) {
    std::filesystem::remove(tree.path("bin/doom"));
    std::filesystem::remove(tree.path("bin/woof"));
    install("bin/chocolate-doom");
    tree.writeFile("iwads/doom2.wad", iwadDefining({"STARTAN3"}, {"FLOOR4_8", "F_SKY1"}));
    // This IWAD has all that doom2.wad defines and DOKGRIR besides, so that one texture decides
    // between them.
    tree.writeFile("home/GOG Games/Final Doom/TNT.WAD", iwadDefining({"STARTAN3", "DOKGRIR"}, {"FLOOR4_8", "F_SKY1"}));
    RunOutcome outcome = run(buildWad(levelNaming("DOKGRIR", "FLOOR4_8")));
    // By the order of the places doom2.wad would come first. The texture overrules that order.
    EXPECT_EQ(argumentsOf(outcome).at(1), tree.path("home/GOG Games/Final Doom/TNT.WAD")) << refusalShown();
    EXPECT_EQ(outcome.command.program, tree.path("bin/chocolate-doom")) << "nothing is missing with TNT.WAD";
    EXPECT_NE(outcome.command.notice.find("kerdal: the levels use textures or flats that TNT.WAD has and doom2.wad "
                                          "lacks; starting with TNT.WAD"),
              std::string::npos)
        << outcome.command.notice;
    // Both IWADs have STARTAN3, so the usual order applies again.
    EXPECT_EQ(argumentsOf(run(buildWad(levelNaming("STARTAN3", "FLOOR4_8")))).at(1), tree.path("iwads/doom2.wad"));
    // Without TNT.WAD, its texture names still say which IWAD the file wants.
    std::filesystem::remove(tree.path("home/GOG Games/Final Doom/TNT.WAD"));
    // With the IWAD gone the texture really is missing, which chocolate-doom stops on. dsda-doom
    // is installed so that there is still a start and a notice to read.
    install("bin/dsda-doom");
    RunOutcome without = run(buildWad(levelNaming("DOKGRIR", "FLOOR4_8")));
    // The texture's name alone leads to this advice, as no IWAD that defines it is left on the
    // host.
    EXPECT_NE(without.command.notice.find("kerdal: the levels use textures of TNT: Evilution; put tnt.wad where the "
                                          "IWADs are looked for, and Enter takes it"),
              std::string::npos)
        << without.command.notice << refusalShown();
}

// A file named as an IWAD of the game but holding another game's levels,
// or the shareware episode alone, is passed over for one that is the game.
TEST_F(SourcePort, AnIwadIsTakenForWhatItHolds) {
    // The name says DOOM 2 but the map inside is E1M1, so the file is not accepted for a DOOM 2
    // add-on.
    tree.writeFile("iwads/doom2.wad", buildWad(levelLumps("E1M1", {}), "IWAD"));
    tree.writeFile("iwads/freedoom2.wad", buildWad(levelLumps("MAP01", {}), "IWAD"));
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})))).at(1), tree.path("iwads/freedoom2.wad"));
    // An IWAD with episode 1 alone counts as the shareware one.
    tree.writeFile("iwads/DOOM.WAD", buildWad(levelLumps("E1M1", {}), "IWAD"));
    // A second episode is enough for this one to count as the full game.
    tree.writeFile("iwads/freedoom1.wad", buildWad(joined({levelLumps("E1M1", {}), levelLumps("E2M1", {})}), "IWAD"));
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("E1M2", {{THING_PLAYER1}})))).at(1), tree.path("iwads/freedoom1.wad"))
        << "the shareware episode alone is never paired with an add-on";
}

TEST_F(SourcePort, AnAddOnWithEpisodeFourGetsAnIwadThatHoldsIt) {
    // The file has maps of episodes 1 and 4. The highest of them is what the IWAD has to supply.
    std::vector<uint8_t> e4 = buildWad(joined({levelLumps("E1M1", {{THING_PLAYER1}}), levelLumps("E4M1", {{THING_PLAYER1}})}));
    run(e4);
    // DOOM.WAD and freedoom1.wad are both there, but neither holds a map of episode 4, so the
    // refusal names the episode.
    EXPECT_NE(refusalShown().find("no DOOM IWAD with episode 4 was found"), std::string::npos) << refusalShown();
    tree.writeFile("iwads/freedoom1.wad", buildWad(levelLumps("E4M1", {}), "IWAD"));
    // Now that freedoom1.wad holds E4M1 it is taken, although DOOM.WAD comes before it in the
    // search.
    EXPECT_EQ(argumentsOf(run(e4)).at(1), tree.path("iwads/freedoom1.wad"));
}

} // namespace

namespace {


// A DOOM 2 file of each family, by the first sign of it.
std::vector<uint8_t> fileOfFamily(const std::string& family) {
    // The starting point is a plain vanilla level. A family not handled below, such as "vanilla",
    // is returned just so.
    std::vector<WadLump> lumps = levelLumps(family == "doom1" ? "E1M1" : "MAP01", {{THING_PLAYER1}});
    if (family == "boom") lumps.push_back({"SWITCHES", {}});
    // Position 11 is the first after the marker and the ten lumps of a Doom map, so levelLumps has
    // to return at least eleven lumps.
    if (family == "limit-removing") lumps.insert(lumps.begin() + 11, WadLump{"ZNODES", {}});
    if (family == "mbf21") lumps.push_back({"DEHACKED", asBytes("Doom version = 2021\n")});
    // The level is replaced entirely, since a UDMF map has a text lump in place of the binary
    // ones.
    if (family == "zdoom")
        lumps = {{"MAP01", {}}, {"TEXTMAP", asBytes("thing { type = 1; skill2 = true; }")}, {"ENDMAP", {}}};
    // Tests for the prefix, so "hexen+decorate" gets the Hexen map as well and then its extra lump
    // further down.
    if (family.rfind("hexen", 0) == 0) {
        // A thing in the Hexen format takes 20 bytes, with its type at offset 10 as a
        // little-endian number. The type here fits in the low byte. The record replaces the THINGS
        // lump, the first after the marker.
        std::vector<uint8_t> thing(20, 0);
        thing[10] = THING_PLAYER1;
        lumps[1].data = thing;
        // Has to follow the lumps of the map directly: BEHAVIOR there is the mark of the Hexen
        // format.
        lumps.push_back({"BEHAVIOR", {}});
    }
    if (family == "hexen+decorate") lumps.push_back({"DECORATE", {}});
    return buildWad(lumps);
}

// The strings are never null: an empty one means none, and the test looks at the first character
// to tell. An empty program turns the row into a refusal, and line is then the failure and not the
// notice.
struct ChoiceCase {
    const char* what;
    const char* family;
    std::vector<std::string> installed; // programs in bin; "doom=NAME" links doom to bin/NAME
    const char* doomport;               // DOOMPORT, or ""
    const char* doomportLink;           // what ~/.doomport points at in bin, or ""
    const char* extraWords;
    const char* program;                // the port started, or "" when nothing starts
    std::vector<std::string> complevel; // the words after -iwad and its path
    const char* line;                   // the notice on standard error, or the failure
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class PortChoiceTable : public SourcePort, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(PortChoiceTable, StartsThePortThatPlaysTheFile) {
    const ChoiceCase& row = GetParam();
    // The ports of SetUp are removed, so that bin holds exactly the programs of the row.
    std::filesystem::remove(tree.path("bin/doom"));
    std::filesystem::remove(tree.path("bin/woof"));
    for (const std::string& program : row.installed) {
        // Cuts the five characters of "doom=" off and links doom to the rest. The link may be made
        // before its target exists, so the order within a row does not matter.
        if (program.rfind("doom=", 0) == 0) {
            std::filesystem::create_symlink(tree.path("bin/" + program.substr(5)), tree.path("bin/doom"));
        } else {
            install("bin/" + program);
        }
    }
    if (row.doomportLink[0] != '\0')
        std::filesystem::create_symlink(tree.path(std::string("bin/") + row.doomportLink), tree.path("home/.doomport"));
    // The three line ends put the words on the fourth line of the configuration, with the game
    // directory left empty.
    if (row.extraWords[0] != '\0') tree.writeFile("c/wads/KERDAL.CFG", std::string("C:\\WADS\n\n\n") + row.extraWords + "\n");
    // Given as a full path, so the choice does not depend on a search of the PATH.
    port = row.doomport[0] == '\0' ? "" : tree.path(std::string("bin/") + row.doomport);
    RunOutcome outcome = run(fileOfFamily(row.family));
    if (row.program[0] == '\0') {
        EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded) << row.what;
        EXPECT_EQ(refusalShown(), row.line) << row.what;
        // A refused start has no command, so the checks below do not apply.
        return;
    }
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << row.what << ": " << refusalShown();
    EXPECT_EQ(outcome.command.program, tree.path(std::string("bin/") + row.program)) << row.what;
    const Arguments& words = outcome.command.arguments;
    // The program, -iwad and its path have to be there before anything is counted from the third
    // word on.
    ASSERT_GE(words.size(), 3u) << row.what;
    // The length is cut to the words there are, so a command that is too short gives a failed
    // comparison and not a read past the end.
    Arguments afterIwad(words.begin() + 3, words.begin() + 3 + std::min(row.complevel.size(), words.size() - 3));
    EXPECT_EQ(afterIwad, row.complevel) << row.what;
    // An empty expectation compares no words at all and would hold for any command, so the absence
    // of -complevel is checked separately.
    if (row.complevel.empty() && words.size() > 3) {
        EXPECT_NE(words[3], "-complevel") << row.what;
    }
    // Compared whole, so a row with an empty line also proves that nothing is said.
    EXPECT_EQ(outcome.command.notice, row.line) << row.what;
}

// Rows with several programs show the order and the verdict at work. With doom linked to woof, a
// Boom file starts doom, because that name is searched first. With doom linked to chocolate-doom,
// an MBF21 file passes over it and starts woof. In the refusal for ZDoom, dsda-doom is listed
// first, since the link doom was found first, and only once, though the program itself is there as
// well. A port from DOOMPORT or ~/.doomport is started even when it does not suit the file, and
// the notice says so.
INSTANTIATE_TEST_SUITE_P(
    Families, PortChoiceTable,
    testing::Values(
        ChoiceCase{"vanilla: the first port found", "vanilla", {"chocolate-doom", "dsda-doom"}, "", "", "", "chocolate-doom", {}, ""},
        ChoiceCase{"DOOM 1 in a complevel port", "doom1", {"dsda-doom"}, "", "", "", "dsda-doom", {"-complevel", "3"}, ""},
        ChoiceCase{"boom passes a vanilla port", "boom", {"chocolate-doom", "dsda-doom"}, "", "", "", "dsda-doom",
                   {"-complevel", "9"}, ""},
        ChoiceCase{"doom first, when it plays the file", "boom", {"prboom-plus", "woof", "doom=woof"}, "", "", "", "doom",
                   {"-complevel", "9"}, ""},
        ChoiceCase{"doom passed over, when it does not", "mbf21", {"chocolate-doom", "woof", "doom=chocolate-doom"}, "", "",
                   "", "woof", {"-complevel", "21"}, ""},
        ChoiceCase{"limit-removing to crispy-doom", "limit-removing", {"chocolate-doom", "crispy-doom"}, "", "", "",
                   "crispy-doom", {}, ""},
        ChoiceCase{"the extra words' own complevel", "boom", {"dsda-doom"}, "", "", "-CL 11", "dsda-doom", {},
                   "kerdal: the extra words -CL 11 come from the KERDAL.CFG of the start directory, not from your own"},
        ChoiceCase{"zdoom with none that plays it", "zdoom", {"chocolate-doom", "dsda-doom", "doom=dsda-doom"}, "", "", "",
                   "", {}, "T.WAD needs a ZDoom-family port (MAP01: UDMF map); installed: dsda-doom, chocolate-doom; "
                           "install UZDoom (flatpak install flathub org.zdoom.UZDoom), or name a port in DOOMPORT"},
        ChoiceCase{"a Hexen-format Doom map in dsda-doom at complevel 21", "hexen", {"chocolate-doom", "dsda-doom"}, "", "",
                   "", "dsda-doom", {"-complevel", "21"}, ""},
        ChoiceCase{"a Hexen-format map that needs more passes dsda-doom", "hexen+decorate", {"dsda-doom"}, "", "", "", "",
                   {}, "T.WAD needs a ZDoom-family port (MAP01: Hexen-format map); installed: dsda-doom; install UZDoom "
                       "(flatpak install flathub org.zdoom.UZDoom), or name a port in DOOMPORT"},
        ChoiceCase{"nugget-doom takes a complevel", "mbf21", {"nugget-doom"}, "", "", "", "nugget-doom",
                   {"-complevel", "21"}, ""},
        ChoiceCase{"zdoom in gzdoom", "zdoom", {"chocolate-doom", "gzdoom"}, "", "", "", "gzdoom", {}, ""},
        ChoiceCase{"DOOMPORT stands, with a note", "zdoom", {"chocolate-doom"}, "chocolate-doom", "", "", "chocolate-doom",
                   {}, "kerdal: T.WAD needs a ZDoom-family port (MAP01: UDMF map); starting chocolate-doom as DOOMPORT says"},
        ChoiceCase{"~/.doomport stands, with a note", "boom", {"chocolate-doom", "dsda-doom"}, "", "chocolate-doom", "",
                   "chocolate-doom", {}, "kerdal: T.WAD needs a Boom-family port (lump SWITCHES); starting chocolate-doom as "
                                         "~/.doomport says"},
        ChoiceCase{"DOOMPORT that plays it gets its complevel", "mbf21", {"woof"}, "woof", "", "", "woof",
                   {"-complevel", "21"}, ""},
        ChoiceCase{"an unknown program plays anything", "zdoom", {"my-port"}, "my-port", "", "", "my-port", {}, ""}),
    NamedBy<&ChoiceCase::what>{});

} // namespace

namespace {

TEST_F(SourcePort, AFileThatIsNoWadStartsNothing) {
    // No T.WAD is written, so this is the only WAD in the list and the one Enter starts.
    tree.writeFile("c/wads/README.WAD", "This is a text file, not a WAD.\n");
    startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    resetTestRun();
    setScript({ENTER});
    RunOutcome outcome = runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded);
    // The check is on the first bytes of the file, so the extension does not help it.
    EXPECT_EQ(refusalShown(), "README.WAD is not a WAD file: it does not start with IWAD or PWAD");
}

TEST_F(SourcePort, AnIwadIsTheGameItselfAndTheSharewareIwadIsNeverPairedWithAnAddOn) {
    std::vector<uint8_t> iwad = buildWad(levelLumps("MAP01", {{THING_PLAYER1}}), "IWAD");
    // The file is passed with -iwad and not with -file, and doom2.wad is left out although it
    // would be found.
    EXPECT_EQ(argumentsOf(run(iwad)), (Arguments{"-warp", "01", "-iwad", wad()}));
    std::filesystem::remove(tree.path("iwads/DOOM.WAD"));
    tree.writeFile("iwads/doom1.wad", "IWAD");
    // Both doom1.wad and freedoom1.wad are present, and the shareware IWAD is passed over.
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("E1M1", {{THING_PLAYER1}})))).at(1), tree.path("iwads/freedoom1.wad"));
    std::filesystem::remove(tree.path("iwads/freedoom1.wad"));
    run(buildWad(levelLumps("E1M1", {{THING_PLAYER1}})));
    // With doom1.wad the only one left for DOOM the start is refused, and the message does not
    // list it among the names looked for.
    EXPECT_NE(refusalShown().find("no DOOM IWAD was found (looked for doom.wad, doomu.wad or freedoom1.wad in "),
              std::string::npos)
        << refusalShown();
}

TEST_F(SourcePort, ARelativeIwadPlaceGivesAnAbsolutePath) {
    // The place is relative to the start directory, which is c/wads.
    tree.writeFile("c/wads/iwads/doom2.wad", "IWAD");
    std::filesystem::remove(tree.path("iwads/doom2.wad"));
    setenv("DOOMWADDIR", "iwads", 1);
    // The path is made absolute, so it does not depend on the directory in which the port opens
    // it.
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})))).at(1), tree.path("c/wads/iwads/doom2.wad"));
}

TEST_F(SourcePort, AScriptNamedDoom2ExeIsADosProgramAndNeverRunsOnTheHost) {
    // A script with the right to execute. Only its name marks it as a DOS program.
    tree.writeProgram("c/wads/doom2.exe");
    // The user's own file names the directory, so the configuration is not what keeps the script
    // from running.
    writeUserConfiguration(tree, "C:\\WADS\n\nC:\\WADS\n");
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    EXPECT_NE(outcome.command.program, tree.path("c/wads/doom2.exe"));
    // bin/doom is installed, but a game program found in the game directory is not replaced by a
    // port: the start is refused.
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded);
    EXPECT_NE(refusalShown().find("it is a DOS program"), std::string::npos) << refusalShown();
}

// An empty or relative entry of the PATH names the current directory, the
// game directory, where the add-on was unpacked.
class RelativePath : public SourcePort, public testing::WithParamInterface<const char*> {};

TEST_P(RelativePath, NeverRunsAProgramOfTheCurrentDirectory) {
    std::filesystem::remove(tree.path("bin/doom"));
    std::filesystem::remove(tree.path("bin/woof"));
    // Both a port and the DOS emulator lie in the start directory, where a search of the current
    // directory would find them.
    install("c/wads/doom");
    install("c/wads/dosbox");
    setenv("PATH", GetParam(), 1);
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})), {ENTER});
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded) << GetParam() << ": " << outcome.command.program;
    // The message says that no port is there at all, so the program in the start directory was not
    // even counted.
    EXPECT_NE(refusalShown().find("no source port is installed"), std::string::npos) << GetParam();
}

// An empty entry comes from a colon at the end, from colons alone or from an empty variable. The
// dot and the name wads are relative entries.
INSTANTIATE_TEST_SUITE_P(Entries, RelativePath, testing::Values("/usr/bin:/bin:", "::", ".:/nonexistent", "", "wads"));

} // namespace

namespace {

TEST_F(SourcePort, DosboxIsNeverTakenFromTheCurrentDirectory) {
    install("c/wads/dosbox");
    // A DOS game needs dosbox, which makes the search for that program the thing under test.
    tree.writeProgram("c/wads/DOOM2.EXE");
    // The game directory is one the user's own file names, so the start gets as far as looking for
    // dosbox.
    writeUserConfiguration(tree, "C:\\WADS\n\nC:\\WADS\n");
    // An empty entry, a dot and another empty entry: each of them stands for the current
    // directory, where dosbox lies.
    setenv("PATH", ":.:", 1);
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded);
    EXPECT_NE(refusalShown().find("dosbox is not installed"), std::string::npos) << refusalShown();
}

// A DOS game planted in the start directory, which a KERDAL.CFG there names
// as the game directory, is not run: DOSBox would give it the drives.
TEST_F(SourcePort, ADosGameOfADirectoryTheUsersOwnFileDoesNotNameIsNotRun) {
    // dosbox is on the PATH here, so a lack of it cannot be the reason that the game is not run.
    install("bin/dosbox");
    tree.writeProgram("c/wads/DOOM2.EXE");
    // All three lines name the start directory by a dot, the game directory on the third among
    // them.
    tree.writeFile("c/wads/KERDAL.CFG", ".\n.\n.\n");
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << refusalShown();
    // The DOS game is passed over without a refusal, and the start goes on to the installed port.
    EXPECT_EQ(outcome.command.program, tree.path("bin/doom"));
}

} // namespace
