// Starting real host programs: a script that records its arguments and
// working directory replaces a child of the test.
#include "launcher/launch_lookup.h"
#include "platform/dos/dos.h"
#include "platform/host/program_start.h"
#include "recording_game.h"
#include "temp_tree.h"
#include "test_console.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// DOOM 2 in C:\GAMES\DOOM2, as the user's own configuration names it.
LaunchRequest doom2Request(const std::string& warpLevel, const std::string& file, const std::string& extraWords) {
    LaunchRequest request;
    request.warpLevel = warpLevel;
    if (!file.empty()) request.files = {LaunchFile{file, WadKind::Pwad, {}}};
    request.gameDirectory = "C:\\GAMES\\DOOM2";
    request.extraParameters = extraWords;
    request.usersOwnConfiguration = true;
    return request;
}

// Looks up, plans and starts in a child; the child exits 99 when the start
// returns, with the reason.
int replaceInChild(LaunchRequest request, std::string& failure) {
    // The pipe brings the reason back to the parent; a child that was replaced never reaches the
    // write below. If no pipe can be made the result is -1, which no exit status can equal, as
    // those run from 0 to 255.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // A plan that fails skips the start and hands on its own reason, so both kinds of failure
        // end in the same 99.
        Result<LaunchPlan> plan = planLaunch(request, lookUpLaunch(request));
        std::string reason = plan.ok() ? replaceProgram(plan->command, plan->programName) : plan.failure;
        ssize_t ignored = write(pipeEnds[1], reason.data(), reason.size());
        (void)ignored;
        // _exit leaves out the exit handlers and the flush of buffers copied by fork, so the child
        // cannot print the test's pending output a second time.
        _exit(99);
    }
    // The parent's own write end must be closed before the loop: read gives 0 only once no write
    // end is open, and this one would keep it waiting for ever.
    close(pipeEnds[1]);
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) failure.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HostProgramStart : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        resetTestConsole();
        tree.writeProgram("c/games/doom2/doom2", RECORDING_GAME);
        tree.writeFile("c/wads/My Level Pack.wad", "PWAD");
        setenv("RECORD", tree.path("record.txt").c_str(), 1);
        setenv("KERDAL_DRIVES", ("C=" + tree.path("c")).c_str(), 1);
        // No source port of this machine is ever started by these tests.
        setenv("DOOMPORT", "/nonexistent/kerdal-test-port", 1);
        // The child inherits this directory, and the first line of the recording is checked
        // against it.
        ASSERT_EQ(chdir(tree.path("c/games/doom2").c_str()), 0);
        initDosLayer();
    }
};

TEST_F(HostProgramStart, ReplacesTheProcessWithArgumentsSplitAtBlanksAndHostPaths) {
    std::string failure;
    // The short name MYLEVE~1.WAD must arrive as the long host name, blanks and all, in one
    // argument, while the blank before -fast makes no argument of its own.
    int status = replaceInChild(doom2Request("MAP07", "C:\\WADS\\MYLEVE~1.WAD", " -fast"), failure);
    EXPECT_EQ(status, 0) << failure;
    EXPECT_EQ(readTextFile(tree.path("record.txt")), tree.path("c/games/doom2") + "\n[-warp]\n[07]\n[-file]\n[" +
                                                   tree.path("c/wads/My Level Pack.wad") + "]\n[-fast]\n");
}

TEST_F(HostProgramStart, NamesWhatWasLookedForWhenTheProgramIsMissing) {
    std::string failure;
    LaunchRequest doom1 = doom2Request("E1M1", "", "");
    doom1.doom1 = true;
    EXPECT_EQ(replaceInChild(doom1, failure), 99);
    EXPECT_EQ(failure, "DOOM not found in C:\\GAMES\\DOOM2 (looked for DOOM.COM, DOOM.EXE, doom), and DOOMPORT "
                       "names /nonexistent/kerdal-test-port, which is no program that can be run.");
}

TEST_F(HostProgramStart, AProgramWithoutExecutePermissionIsNotRun) {
    // Without any execute bit even root cannot start the program, so the result does not depend on
    // who runs the test.
    chmod(tree.path("c/games/doom2/doom2").c_str(), 0644);
    std::string failure;
    EXPECT_EQ(replaceInChild(doom2Request("", "", ""), failure), 99);
    EXPECT_NE(failure.find("not started"), std::string::npos) << failure;
}

} // namespace
