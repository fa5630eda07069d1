// The source port of the host, when the game directory holds no game: the
// port the user chose or the first well-known one, with the game's IWAD.
#include "kerdal_harness.h"
#include "platform/dos/dos.h"
#include "shell/run_kerdal.h"
#include "test_game_places.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Arguments = std::vector<std::string>;
const ScriptStep ENTER = key(KEY_ENTER_CODE);

class SourcePort : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        resetTestRun();
        install("bin/doom");
        install("bin/woof");
        tree.writeFile("iwads/DOOM.WAD", "IWAD");
        tree.writeFile("iwads/freedoom1.wad", "IWAD");
        tree.writeFile("iwads/doom2.wad", "IWAD");
        tree.makeDirectory("home");
        tree.makeDirectory("c/wads");
        setenv("PATH", tree.path("bin").c_str(), 1);
        setenv("HOME", tree.path("home").c_str(), 1);
        setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
        unsetenv("DOOMWADPATH");
        setenv("XDG_DATA_HOME", tree.path("home/data").c_str(), 1);
    }
    void install(const std::string& relative) { tree.writeProgram(relative); }
    // DOOMPORT for the next run, or empty for none.
    std::string port;
    // Started in the listing directory without KERDAL.CFG, as a new user does.
    RunOutcome run(const std::vector<uint8_t>& wad, const std::vector<ScriptStep>& script = {ENTER}) {
        tree.writeFile("c/wads/T.WAD", wad);
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun(); // which points DOOMPORT away from this machine's ports
        if (port.empty()) {
            unsetenv("DOOMPORT");
        } else {
            setenv("DOOMPORT", port.c_str(), 1);
        }
        setScript(script);
        return runUntilEnd([] { runKerdal(); });
    }
    // As run, with the host's fixed places that the test set.
    RunOutcome runWithPlaces(const std::vector<uint8_t>& wad) {
        tree.writeFile("c/wads/T.WAD", wad);
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        unsetenv("DOOMPORT");
        setScript({ENTER});
        return runUntilEnd([] { runKerdal(); });
    }
    Arguments argumentsOf(const RunOutcome& outcome) {
        EXPECT_EQ(outcome.end, RunOutcome::End::Replaced) << screenRow(2) << screenRow(3);
        if (outcome.command.arguments.empty()) return {};
        return Arguments(outcome.command.arguments.begin() + 1, outcome.command.arguments.end());
    }
    std::string wad() { return tree.path("c/wads/T.WAD"); }
};

TEST_F(SourcePort, DoomOneFileGetsTheDoomIwadAndTheEpisodeAndMission) {
    RunOutcome outcome = run(buildWad(levelLumps("E2M3", {})));
    EXPECT_EQ(outcome.command.program, tree.path("bin/doom"));
    EXPECT_EQ(argumentsOf(outcome), (Arguments{"-iwad", tree.path("iwads/DOOM.WAD"), "-warp", "2", "3", "-file", wad()}));
    EXPECT_EQ(outcome.command.workingDirectory, tree.path("c/wads"));
}

TEST_F(SourcePort, DoomTwoFileGetsTheDoomTwoIwad) {
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP07", {})))),
              (Arguments{"-iwad", tree.path("iwads/doom2.wad"), "-warp", "07", "-file", wad()}));
}

TEST_F(SourcePort, AFileForBothGamesGetsTheIwadOfTheAnsweredGame) {
    EXPECT_EQ(argumentsOf(run(buildWad({{"DSPISTOL", {1}}}), {ENTER, idle(), key('2')})).at(1),
              tree.path("iwads/doom2.wad"));
    EXPECT_EQ(argumentsOf(run(buildWad({{"DSPISTOL", {1}}}), {ENTER, idle(), key('1')})).at(1),
              tree.path("iwads/DOOM.WAD"));
}

TEST_F(SourcePort, AnIwadInTheExtraWordsIsKeptAlone) {
    tree.writeFile("c/wads/KERDAL.CFG", "C:\\WADS\n\n\n-iwad tnt.wad -fast\n");
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {})))),
              (Arguments{"-warp", "01", "-file", wad(), "-iwad", "tnt.wad", "-fast"}));
}

TEST_F(SourcePort, TheGameDirectoryComesBeforeTheEnvironmentsPlacesInAnyCase) {
    tree.writeFile("c/wads/KERDAL.CFG", "C:\\WADS\n\nC:\\GAMES\n");
    tree.writeFile("c/games/Doom2.WAD", "IWAD");
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {})))).at(1), tree.path("c/games/Doom2.WAD"));
    // With no doom2.wad anywhere, Freedoom's is taken, from DOOMWADPATH.
    std::filesystem::remove(tree.path("c/games/Doom2.WAD"));
    std::filesystem::remove(tree.path("iwads/doom2.wad"));
    tree.writeFile("more/FreeDoom2.wad", "IWAD");
    setenv("DOOMWADPATH", (tree.path("none") + ":" + tree.path("more")).c_str(), 1);
    EXPECT_EQ(argumentsOf(run(buildWad(levelLumps("MAP01", {})))).at(1), tree.path("more/FreeDoom2.wad"));
}

TEST_F(SourcePort, TheUsersChoiceComesFirst) {
    port = "woof"; // a name on the PATH
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {}))).command.program, tree.path("bin/woof"));
    install("elsewhere/my port");
    port = tree.path("elsewhere/my port");
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {}))).command.program, tree.path("elsewhere/my port"));
    port.clear();
    std::filesystem::create_symlink(tree.path("bin/woof"), tree.path("home/.doomport"));
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {}))).command.program, tree.path("bin/woof"));
}

struct FailureCase {
    const char* what;
    const char* port;    // DOOMPORT, or "" for none
    bool withPorts;      // bin/doom and bin/woof stay
    bool withIwads;
    const char* reason;  // a part of the failure line
};

class SourcePortFailure : public SourcePort, public testing::WithParamInterface<FailureCase> {};

TEST_P(SourcePortFailure, SaysWhyAndEndsWithStatusThree) {
    port = GetParam().port;
    if (!GetParam().withPorts) {
        std::filesystem::remove(tree.path("bin/doom"));
        std::filesystem::remove(tree.path("bin/woof"));
        setenv("PATH", tree.path("bin").c_str(), 1);
    }
    if (!GetParam().withIwads) std::filesystem::remove_all(tree.path("iwads"));
    RunOutcome outcome = run(buildWad(levelLumps("MAP01", {})));
    EXPECT_EQ(outcome.end, RunOutcome::End::Exited) << GetParam().what;
    EXPECT_EQ(outcome.exitCode, 3) << GetParam().what;
    std::string shown;
    for (int row = 2; row <= 8; ++row) shown += screenRow(row);
    EXPECT_NE(shown.find(GetParam().reason), std::string::npos) << GetParam().what << ": " << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourcePortFailure,
    testing::Values(FailureCase{"no IWAD", "", true, false, "doom is installed, but no DOOM 2 IWAD was found (looked for doom2.wad or freedoom2.wad in "},
                    FailureCase{"no port", "", false, true, "DOOM2 not found in C:\\WADS (looked for DOOM2.COM, DOOM2.EXE), and no source port is installed"},
                    FailureCase{"a DOOMPORT that names nothing", "nothing-here", true, true, "DOOMPORT names nothing-here, which is no program"}));

// The start directory is where add-ons are unpacked: a program that came
// with one never runs on Enter without KERDAL.CFG naming its directory.
TEST_F(SourcePort, TheFixedPlacesOfTheHostComeLast) {
    std::filesystem::remove_all(tree.path("iwads"));
    tree.writeFile("usr/share/games/doom/freedoom2.wad", "IWAD");
    setTestGamePlaces({tree.path("usr/games")});
    setenv("XDG_DATA_DIRS", (tree.path("opt/share") + ":" + tree.path("usr/share")).c_str(), 1);
    setenv("PATH", tree.path("nothing").c_str(), 1);
    install("usr/games/chocolate-doom");
    RunOutcome outcome = runWithPlaces(buildWad(levelLumps("MAP01", {})));
    EXPECT_EQ(outcome.command.program, tree.path("usr/games/chocolate-doom"));
    EXPECT_EQ(argumentsOf(outcome).at(1), tree.path("usr/share/games/doom/freedoom2.wad"));
}

// An archive can plant a KERDAL.CFG of its own in the start directory;
// only the user's own, in the XDG place, can name a game directory whose
// host program runs.
TEST_F(SourcePort, AGameProgramInTheStartDirectoryRunsOnlyByTheUsersOwnConfiguration) {
    install("c/wads/doom2");
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {}))).command.program, tree.path("bin/doom"));
    tree.writeFile("c/wads/KERDAL.CFG", "C:\\WADS\n\nC:\\WADS\n");
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {}))).command.program, tree.path("bin/doom"));
    std::filesystem::remove(tree.path("c/wads/KERDAL.CFG"));
    writeUserConfiguration(tree, "C:\\WADS\n\nC:\\WADS\n");
    EXPECT_EQ(run(buildWad(levelLumps("MAP01", {}))).command.program, tree.path("c/wads/doom2"));
}

} // namespace
