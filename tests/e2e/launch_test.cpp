// Starting real games from the real binary: a recording script, Debian's
// chocolate-doom, and a DOS program through DOSBox.
#include "pty_terminal.h"
#include "virtual_display.h"
#include "recording_game.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"
#include "zip_fixture.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include "case_names.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

namespace {

class RealLaunch : public testing::Test {
  protected:
    TempTree tree;
    void installGame(const std::string& relative) { tree.writeProgram(relative, RECORDING_GAME); }
    std::vector<std::pair<std::string, std::string>> extraEnvironment;
    // The configuration is the user's own: only it lets a game directory
    // hold a host program.
    std::unique_ptr<PtyTerminal> start(const std::string& config) {
        tree.makeDirectory("c/start");
        tree.writeFile("xdg/kerdal/KERDAL.CFG", config);
        std::vector<std::pair<std::string, std::string>> environment{
            {"KERDAL_DRIVES", "C=" + tree.path("c") + ";D=" + tree.path("d")}, {"RECORD", tree.path("record.txt")},
            {"XDG_CONFIG_HOME", tree.path("xdg")}};
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        return std::make_unique<PtyTerminal>(25, 80, tree.path("c/start"), environment,
                                             std::vector<std::string>{KERDAL_BINARY});
    }
    std::string record() { return readTextFile(tree.path("record.txt")); }
};

TEST_F(RealLaunch, DoomTwoFileWithALongHostNameAndExtraWords) {
    tree.writeFile("c/wads/My Level Pack.wad", buildWad(levelLumps("MAP07", {{THING_PLAYER1}})));
    installGame("c/games/doom2/doom2");
    auto pty = start("C:\\WADS\n\nC:\\GAMES\\DOOM2\n  -fast   -skill 4 \n");
    ASSERT_TRUE(pty->waitForText(3, 1, "MYLEVE~1"));
    pty->send("\r");
    EXPECT_EQ(pty->waitForExit(), 0);
    EXPECT_EQ(record(), tree.path("c/games/doom2") + "\n[-warp]\n[07]\n[-file]\n[" +
                            tree.path("c/wads/My Level Pack.wad") + "]\n[-fast]\n[-skill]\n[4]\n");
    EXPECT_TRUE(pty->terminalIsSane());
}

TEST_F(RealLaunch, QuestionAnsweredOneStartsDoomFromALowerCaseDriveDirectory) {
    tree.writeFile("c/wads/SOUNDS.WAD", buildWad({{"DSPISTOL", {1}}}));
    installGame("d/doom/doom");
    // d: names no drive, so D: must already be current for the game to be found.
    auto pty = start("D:\\\nd:\\doom\n\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "No WAD-File found !"));
    pty->send("\033OP\033[3~C:\\WADS\r");
    ASSERT_TRUE(pty->waitForText(3, 1, "SOUNDS"));
    pty->send("\r");
    ASSERT_TRUE(pty->waitForText(2, 1, "Play DOOM 1 or 2 : "));
    EXPECT_EQ(pty->cell(2, 11).foreground, 14); // DOS light cyan
    pty->send("x1");
    // C: is current: the game is looked for in C:\START, and nothing starts.
    ASSERT_TRUE(pty->waitForText(4, 3, " Nothing started "));
    EXPECT_TRUE(pty->waitForText(5, 3, "DOOM not found in C:\\START"));
    pty->send("x");
    EXPECT_TRUE(pty->waitForText(3, 1, "SOUNDS"));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

TEST_F(RealLaunch, QuestionAnsweredTwoStartsDoomTwo) {
    tree.writeFile("c/wads/SOUNDS.WAD", buildWad({{"DSPISTOL", {1}}}));
    installGame("c/games/DOOM2");
    auto pty = start("C:\\WADS\nC:\\GAMES\nC:\\GAMES\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "SOUNDS"));
    pty->send("\r");
    ASSERT_TRUE(pty->waitForText(2, 1, "Play DOOM 1 or 2 : "));
    pty->send("2");
    EXPECT_EQ(pty->waitForExit(), 0);
    EXPECT_EQ(record(), tree.path("c/games") + "\n[-file]\n[" + tree.path("c/wads/SOUNDS.WAD") + "]\n");
}

TEST_F(RealLaunch, ChocolateDoomRunsWithTheArgumentsInTheGameDirectory) {
    const char* engine = "/usr/games/chocolate-doom";
    const char* iwad = "/usr/share/games/doom/freedoom2.wad";
    if (!std::filesystem::exists(engine) || !std::filesystem::exists(iwad))
        GTEST_SKIP() << "chocolate-doom or freedoom is not installed";
    tree.makeDirectory("c/games/doom2");
    std::filesystem::create_symlink(engine, tree.path("c/games/doom2/doom2"));
    // New music only: a DOOM 2 file without levels, so the game starts
    // without -warp, on the IWAD's own levels.
    tree.writeFile("c/wads/LEVEL.WAD", buildWad({{"D_RUNNIN", {0}}}));
    VirtualDisplay display;
    tree.makeDirectory("home");
    extraEnvironment = {{"HOME", tree.path("home")}, {"SDL_AUDIODRIVER", "dummy"}};
    if (display.available()) extraEnvironment.push_back({"DISPLAY", display.name});
    auto pty = start(std::string("C:\\WADS\n\nC:\\GAMES\\DOOM2\n-iwad ") + iwad + " -nosound -nomusic\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "LEVEL"));
    pty->send("\r");
    std::string seen;
    for (int i = 0; i < 100 && seen.find("chocolate") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pty->pump(0);
        seen = std::filesystem::read_symlink("/proc/" + std::to_string(pty->child) + "/exe").string();
    }
    EXPECT_EQ(seen, engine);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pty->child) + "/cwd").string(),
              tree.path("c/games/doom2"));
    std::string expected = tree.path("c/games/doom2/doom2") + " -file " + tree.path("c/wads/LEVEL.WAD") + " -iwad " + iwad +
                           " -nosound -nomusic ";
    EXPECT_EQ(commandLineWhenItIs(pty->child, expected), expected);
    if (display.available()) {
        std::string windows;
        for (int i = 0; i < 150 && windows.find("Chocolate Doom") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pty->pump(0);
            windows = display.windowTree();
        }
        EXPECT_NE(windows.find("Chocolate Doom"), std::string::npos) << windows << pty->output.substr(pty->output.size() > 1500 ? pty->output.size() - 1500 : 0);
    }
    kill(pty->child, SIGKILL);
}

// No link, no KERDAL.CFG: the port installed on the machine is found and
// gets Freedoom's IWAD of the file's game.
struct FallbackCase {
    const char* lump; // music of one game alone
    const char* iwad;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.lump)); }

class RealFallback : public RealLaunch, public testing::WithParamInterface<FallbackCase> {};

TEST_P(RealFallback, ChocolateDoomIsFoundWithTheGamesIwad) {
    const char* engine = "/usr/games/chocolate-doom";
    std::string iwad = std::string("/usr/share/games/doom/") + GetParam().iwad;
    if (!std::filesystem::exists(engine) || !std::filesystem::exists(iwad))
        GTEST_SKIP() << "chocolate-doom or freedoom is not installed";
    tree.writeFile("c/start/MUSIC.WAD", buildWad({{GetParam().lump, {0}}}));
    tree.makeDirectory("home");
    tree.makeDirectory("d");
    // Only the PATH of root, which lacks /usr/games; the port named, as the
    // machine's own choice (the doom alternative) may be another port.
    auto pty = std::make_unique<PtyTerminal>(
        25, 80, tree.path("c/start"),
        std::vector<std::pair<std::string, std::string>>{{"KERDAL_DRIVES", "C=" + tree.path("c")},
                                                         {"HOME", tree.path("home")},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"SDL_VIDEODRIVER", "dummy"},
                                                         {"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"},
                                                         {"DOOMPORT", "chocolate-doom"}},
        std::vector<std::string>{KERDAL_BINARY});
    ASSERT_TRUE(pty->waitForText(3, 1, "MUSIC"));
    pty->send("\r");
    std::string seen;
    for (int i = 0; i < 100 && seen != engine; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pty->pump(0);
        std::error_code error;
        seen = std::filesystem::read_symlink("/proc/" + std::to_string(pty->child) + "/exe", error).string();
    }
    EXPECT_EQ(seen, engine);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pty->child) + "/cwd").string(),
              tree.path("c/start"));
    std::string expected = std::string(engine) + " -iwad " + iwad + " -file " + tree.path("c/start/MUSIC.WAD") + " ";
    EXPECT_EQ(commandLineWhenItIs(pty->child, expected), expected);
    kill(pty->child, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Games, RealFallback,
                         testing::Values(FallbackCase{"D_E1M1", "freedoom1.wad"},
                                         FallbackCase{"D_RUNNIN", "freedoom2.wad"}),
    NamedBy<&FallbackCase::lump>{});

// The lines left in the shell after Esc, from the output after the
// alternate screen was left.
std::vector<std::string> shellLinesOf(const std::string& output) {
    std::string shell = output.substr(output.rfind("\033[?1049l"));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = shell.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(shell.substr(start, end - start));
    return lines;
}

// The line after Esc that starts a command ("  cd ..." or the program).
std::string commandLineOf(const std::vector<std::string>& lines, const std::string& program) {
    for (const std::string& line : lines)
        if (line.rfind("  cd ", 0) == 0 || line.rfind("  " + program, 0) == 0) return line;
    return {};
}

// Runs the line in sh from the directory, as a user pastes it.
int runPasted(const std::string& line, const std::string& directory, const std::string& record) {
    std::string quoted;
    for (char c : line) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::string shellCommand = "cd '" + directory + "' && RECORD='" + record + "' sh -c 'eval \"$0\"' '" + quoted + "'";
    return std::system(shellCommand.c_str());
}

// Pasted into sh, the command after Esc starts what Enter starts: the same
// arguments in the same directory, for a name with blanks and a quote.
TEST_F(RealLaunch, TheShellLineAfterEscStartsWhatEnterStarts) {
    tree.writeFile("c/wads/It's My Level.wad", buildWad(levelLumps("MAP07", {{THING_PLAYER1}})));
    installGame("c/games/doom2/doom2");
    std::string config = "C:\\WADS\n\nC:\\GAMES\\DOOM2\n-skill 4 -file \"two words\" $HOME;ls -warp-and-some-more-words\n";
    auto entered = start(config);
    ASSERT_TRUE(entered->waitForText(3, 1, "IT'SMY~1"));
    entered->send("\r");
    ASSERT_EQ(entered->waitForExit(), 0);
    std::string byEnter = record();

    auto escaped = start(config);
    ASSERT_TRUE(escaped->waitForText(3, 1, "IT'SMY~1"));
    escaped->send("\033");
    ASSERT_EQ(escaped->waitForExit(), 1);
    std::vector<std::string> lines = shellLinesOf(escaped->output);
    std::string hint;
    for (const std::string& line : lines)
        if (line.find("Type : DOOM2") != std::string::npos) hint = line;
    std::string command = commandLineOf(lines, "");
    // The hint is longer than a row and still one line.
    EXPECT_GT(hint.size(), 90u) << hint;
    EXPECT_NE(hint.find("-warp-and-some-more-words"), std::string::npos) << hint;
    ASSERT_EQ(command.rfind("  cd ", 0), 0u) << escaped->output.substr(escaped->output.rfind("\033[?1049l"));
    std::filesystem::remove(tree.path("record.txt"));
    ASSERT_EQ(runPasted(command, tree.path("c/start"), tree.path("record.txt")), 0) << command;
    EXPECT_EQ(record(), byEnter);
}

// With files marked, the hint and the shell line name the whole set, and
// the line starts what Enter starts: the set's complevel, every file.
TEST_F(RealLaunch, TheShellLineAfterEscFollowsTheMarks) {
    std::vector<WadLump> boom = levelLumps("MAP02", {{THING_PLAYER1}});
    boom.push_back({"SWITCHES", {}});
    tree.writeFile("c/wads/BOOM.WAD", buildWad(boom));
    tree.writeFile("c/wads/PLAIN.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    installGame("bin/woof");
    tree.writeFile("iwads/doom2.wad", buildWad({}, "IWAD"));
    extraEnvironment = {{"DOOMPORT", tree.path("bin/woof")}, {"DOOMWADDIR", tree.path("iwads")}, {"KERDAL_SAVES", ""}};
    auto entered = start("C:\\WADS\n\n\n\n");
    ASSERT_TRUE(entered->waitForText(3, 1, "BOOM"));
    entered->send(" \033[B\r");
    ASSERT_EQ(entered->waitForExit(), 0);
    std::string byEnter = record();
    EXPECT_NE(byEnter.find("[-complevel]\n[9]\n"), std::string::npos) << byEnter;

    auto escaped = start("C:\\WADS\n\n\n\n");
    ASSERT_TRUE(escaped->waitForText(3, 1, "BOOM"));
    escaped->send(" \033[B");
    ASSERT_TRUE(escaped->waitForText(4, 1, "PLAIN"));
    escaped->send("\033");
    ASSERT_EQ(escaped->waitForExit(), 1);
    std::vector<std::string> lines = shellLinesOf(escaped->output);
    EXPECT_NE(escaped->output.find("Type : DOOM2 -warp 01 -file BOOM.WAD PLAIN.WAD "), std::string::npos);
    std::string command = commandLineOf(lines, tree.path("bin/woof"));
    ASSERT_FALSE(command.empty()) << escaped->output.substr(escaped->output.rfind("\033[?1049l"));
    std::filesystem::remove(tree.path("record.txt"));
    ASSERT_EQ(runPasted(command, tree.path("c/start"), tree.path("record.txt")), 0) << command;
    EXPECT_EQ(record(), byEnter);
}

// A WAD inside a zip is no DOS file: no hint names it, and the shell line
// says that the file it names is unpacked by Enter first.
TEST_F(RealLaunch, AnArchiveEntryGetsNoHintAndAShellLineThatSaysWhatEnterUnpacks) {
    tree.writeFile("c/wads/pack.zip", buildZip({{"INNER.WAD", buildWad(levelLumps("MAP05", {{THING_PLAYER1}}))}}));
    installGame("bin/woof");
    tree.writeFile("iwads/doom2.wad", buildWad({}, "IWAD"));
    extraEnvironment = {{"DOOMPORT", tree.path("bin/woof")}, {"DOOMWADDIR", tree.path("iwads")}, {"KERDAL_SAVES", ""},
                        {"XDG_CACHE_HOME", tree.path("cache")}};
    auto escaped = start("C:\\WADS\n\n\n\n");
    ASSERT_TRUE(escaped->waitForText(3, 1, "INNER"));
    escaped->send("\033");
    ASSERT_EQ(escaped->waitForExit(), 1);
    EXPECT_EQ(escaped->output.find("Type :"), std::string::npos);
    std::string command = commandLineOf(shellLinesOf(escaped->output), tree.path("bin/woof"));
    size_t comment = command.find("  # Enter makes first, not there yet: " + tree.path("cache/kerdal/archives/pack.zip-"));
    EXPECT_NE(comment, std::string::npos) << command;
    EXPECT_NE(command.find("/INNER.WAD", comment), std::string::npos) << command;
    EXPECT_FALSE(std::filesystem::exists(tree.path("cache/kerdal/archives")));
}

// A marked file deleted since it was marked: Enter drops its mark and says
// so, the status row no longer counts it, and the next Enter starts.
TEST_F(RealLaunch, AMarkOfADeletedFileIsDroppedWithALineSayingSo) {
    tree.writeFile("c/wads/GONE.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    tree.writeFile("c/wads/STAY.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
    installGame("c/games/doom2/doom2");
    tree.makeDirectory("c/start");
    tree.writeFile("xdg/kerdal/KERDAL.CFG", "C:\\WADS\n\nC:\\GAMES\\DOOM2\n\n");
    // 26 rows: the status row is there.
    auto pty = std::make_unique<PtyTerminal>(26, 80, tree.path("c/start"),
                                        std::vector<std::pair<std::string, std::string>>{
                                            {"KERDAL_DRIVES", "C=" + tree.path("c")}, {"RECORD", tree.path("record.txt")},
                                            {"XDG_CONFIG_HOME", tree.path("xdg")}},
                                        std::vector<std::string>{KERDAL_BINARY});
    ASSERT_TRUE(pty->waitForText(3, 1, "GONE"));
    pty->send(" ");
    ASSERT_TRUE(pty->waitForText(26, 1, "GONE.WAD"));
    pty->send("\033[B");
    ASSERT_TRUE(pty->waitForText(26, 1, "STAY.WAD"));
    EXPECT_NE(pty->text(26, 1, 80).find("1 marked"), std::string::npos) << pty->text(26, 1, 80);
    std::filesystem::remove(tree.path("c/wads/GONE.WAD"));
    pty->send("\r");
    ASSERT_TRUE(pty->waitForText(5, 3, "GONE.WAD is gone: its mark is dropped")) << pty->text(5, 1, 80);
    pty->send("x");
    pty->send("\r");
    EXPECT_EQ(pty->waitForExit(), 0);
    EXPECT_EQ(record(), tree.path("c/games/doom2") + "\n[-warp]\n[02]\n[-file]\n[" + tree.path("c/wads/STAY.WAD") + "]\n");
}

// The real binary waits for the game and comes back to the list as it
// stood; Ctrl-C reaches the game alone, and how it ended is said.
TEST_F(RealLaunch, KerdalWaitsForTheGameAndComesBack) {
    tree.writeFile("c/wads/ALPHA.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    tree.writeFile("c/wads/BETA.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
    tree.writeFile("iwads/doom2.wad", buildWad({}, "IWAD"));
    tree.writeProgram("bin/woof", "#!/bin/sh\necho \"woof played $*\"\n[ -n \"$SLEEP\" ] && exec sleep 30\nexit 0\n");
    extraEnvironment = {{"DOOMPORT", tree.path("bin/woof")}, {"DOOMWADDIR", tree.path("iwads")}, {"KERDAL_SAVES", ""},
                        {"KERDAL_EXEC", ""}, {"XDG_STATE_HOME", tree.path("state")}};
    auto pty = start("C:\\WADS\n\n\n\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send("\033[B");
    ASSERT_TRUE(pty->waitForText(4, 1, "BETA"));
    pty->send("\r");
    ASSERT_TRUE(pty->waitForOutput("Kerdal: starting woof with doom2.wad", 10000));
    ASSERT_TRUE(pty->waitForOutput("woof played -iwad"));
    // Back: the list as it stood, BETA highlighted.
    ASSERT_TRUE(pty->waitForText(4, 1, "BETA", 10000)) << pty->output.substr(pty->output.size() > 600 ? pty->output.size() - 600 : 0);
    EXPECT_TRUE(pty->waitForForeground(4, 1, 7));
    EXPECT_EQ(pty->text(5, 3, 16), std::string(16, ' ')) << "a game that ended well shows no frame";
    // A game that goes on until Ctrl-C: the signal reaches it, not Kerdal.
    extraEnvironment.push_back({"SLEEP", "1"});
    auto waiting = start("C:\\WADS\n\n\n\n");
    ASSERT_TRUE(waiting->waitForText(3, 1, "ALPHA"));
    waiting->send("\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    waiting->send("\003");
    ASSERT_TRUE(waiting->waitForText(4, 3, " The game ended ", 10000))
        << waiting->output.substr(waiting->output.size() > 600 ? waiting->output.size() - 600 : 0);
    EXPECT_EQ(waiting->text(5, 3, 21), "woof killed by SIGINT");
    waiting->send("x");
    waiting->send("\033");
    EXPECT_EQ(waiting->waitForExit(), 1) << "Kerdal itself was not stopped";
    EXPECT_TRUE(waiting->terminalIsSane());
}

// A port that takes -levelstat writes levelstat.txt in its working
// directory: Kerdal's own for the start, read when the game ends and kept.
TEST_F(RealLaunch, LevelsAPortFinishedShowOnTheLevelScreen) {
    std::vector<WadLump> lumps;
    for (int map = 1; map <= 32; ++map) {
        char name[8];
        std::snprintf(name, sizeof(name), "MAP%02d", map);
        for (WadLump& lump : levelLumps(name, {{THING_PLAYER1}})) lumps.push_back(std::move(lump));
    }
    tree.writeFile("c/wads/MEGA.WAD", buildWad(lumps));
    tree.writeFile("iwads/doom2.wad", buildWad({}, "IWAD"));
    tree.writeProgram("bin/woof", "#!/bin/sh\ncase \"$*\" in *-levelstat*) ;; *) exit 3 ;; esac\n"
                                  "printf 'MAP01 - 0:27.60 (0:27)  K: 9/9  I: 4/4  S: 3/5\\r\\n"
                                  "MAP02s - 1:02:03.10 (1:02:30)  K: 1/2  I: 0/0  S: 0/1\\r\\n' > levelstat.txt\n");
    extraEnvironment = {{"DOOMPORT", tree.path("bin/woof")}, {"DOOMWADDIR", tree.path("iwads")}, {"KERDAL_SAVES", ""},
                        {"KERDAL_EXEC", ""}, {"XDG_STATE_HOME", tree.path("state")},
                        {"KERDAL_STATE", tree.path("state/kerdal.sqlite")}};
    auto pty = start("C:\\WADS\n\n\n\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "MEGA"));
    pty->send("\r");
    ASSERT_TRUE(pty->waitForOutput("Kerdal: starting woof", 10000));
    ASSERT_TRUE(pty->waitForText(3, 1, "MEGA", 10000));
    EXPECT_FALSE(std::filesystem::exists(tree.path("state/kerdal/runs/MEGA/levelstat.txt"))) << "read and removed";
    EXPECT_FALSE(std::filesystem::exists(tree.path("c/wads/levelstat.txt")));
    pty->send("\033OR"); // F3
    ASSERT_TRUE(pty->waitForText(1, 65, "2 of 32 finished"));
    EXPECT_EQ(pty->text(6, 33, 4), "Best");
    EXPECT_EQ(pty->text(7, 1, 5), "MAP01");
    EXPECT_EQ(pty->text(7, 33, 6), "\u221a 0:27");
    EXPECT_EQ(pty->text(8, 33, 9), "\u221a 1:02:03");
    EXPECT_EQ(pty->text(9, 33, 9), std::string(9, ' ')) << "MAP03 was not finished";
    pty->send("\033");
    ASSERT_TRUE(pty->waitForText(3, 1, "MEGA"));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
    // --info --json says the same, and a file of another name knows nothing.
    std::string command = "KERDAL_STATE=" + tree.path("state/kerdal.sqlite") + " " + KERDAL_BINARY + " --info --json " +
                          tree.path("c/wads/MEGA.WAD") + " >" + tree.path("info.json");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string json = tree.readFile("info.json");
    EXPECT_NE(json.find("\"progress\":{\"finished\":2,\"of\":32,\"levels\":[{\"level\":\"MAP01\",\"in_file\":true,"
                        "\"times_finished\":1,\"best_time\":\"0:27\",\"best_centiseconds\":2760,\"best_kills\":9,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"level\":\"MAP02\",\"in_file\":true,\"times_finished\":1,\"best_time\":\"1:02:03\""),
              std::string::npos);
    EXPECT_NE(json.find("\"secret_exit\":true,\"skill\":null,\"port\":\"woof\",\"iwad\":\"doom2.wad\""), std::string::npos);
}

// A child that cannot become the game (its interpreter is missing): the
// frame says why, and Kerdal stays.
TEST_F(RealLaunch, AGameThatCannotStartIsSaidAndKerdalStays) {
    tree.writeFile("c/wads/ALPHA.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    tree.writeFile("iwads/doom2.wad", buildWad({}, "IWAD"));
    tree.writeProgram("bin/woof", "#!/nonexistent/sh\n");
    extraEnvironment = {{"DOOMPORT", tree.path("bin/woof")}, {"DOOMWADDIR", tree.path("iwads")}, {"KERDAL_SAVES", ""},
                        {"KERDAL_EXEC", ""}};
    auto pty = start("C:\\WADS\n\n\n\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send("\r");
    ASSERT_TRUE(pty->waitForText(4, 3, " The game ended ", 10000));
    std::string frame = pty->text(5, 3, 76) + pty->text(6, 3, 76);
    EXPECT_NE(frame.find("woof could not be started: its interpreter /nonexistent/sh cannot be run"), std::string::npos)
        << frame;
    pty->send("x");
    ASSERT_TRUE(pty->waitForText(3, 1, "ALPHA"));
    pty->send("\033");
    EXPECT_EQ(pty->waitForExit(), 1);
}

// A tiny DOS program that writes its command tail into the file of that
// name (eight characters): mov ah,3Ch; xor cx,cx; mov dx,name; int 21h;
// mov bx,ax; mov ah,40h; mov cl,[80h]; xor ch,ch; mov dx,81h; int 21h;
// mov ah,4Ch; int 21h; name db "TAIL.TXT",0
std::string tailWritingProgram(const char (&name)[9]) {
    const unsigned char code[] = {0xB4, 0x3C, 0x31, 0xC9, 0xBA, 0x1C, 0x01, 0xCD, 0x21, 0x89, 0xC3, 0xB4, 0x40, 0x8A,
                                  0x0E, 0x80, 0x00, 0x30, 0xED, 0xBA, 0x81, 0x00, 0xCD, 0x21, 0xB4, 0x4C, 0xCD, 0x21};
    return std::string(reinterpret_cast<const char*>(code), sizeof(code)) + std::string(name, 8) + std::string(1, '\0');
}

TEST_F(RealLaunch, DosProgramRunsThroughDosboxWithItsCommandTail) {
    if (system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
    tree.writeFile("c/games/dos/DOOM2.COM", tailWritingProgram("TAIL.TXT"));
    tree.writeFile("c/wads/MAPS.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
    auto pty = start("C:\\WADS\n\nC:\\GAMES\\DOS\n-fast\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "MAPS"));
    pty->send("\r");
    EXPECT_EQ(pty->waitForExit(30000), 0);
    std::string tail = readTextFile(tree.path("c/games/dos/TAIL.TXT"));
    EXPECT_EQ(tail.substr(0, 27), " -warp 02 -file D:\\MAPS.WAD") << tail;
    EXPECT_NE(tail.find("-fast"), std::string::npos) << tail;
}

// The add-on's directory is D: read-only: the same program, told to write
// D:\T.TXT there, writes nothing.
TEST_F(RealLaunch, TheAddOnsDirectoryIsReadOnlyInDosbox) {
    if (system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
    tree.writeFile("c/games/dos/DOOM2.COM", tailWritingProgram("D:\\T.TXT"));
    tree.writeFile("c/wads/MAPS.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
    auto pty = start("C:\\WADS\n\nC:\\GAMES\\DOS\n\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "MAPS"));
    pty->send("\r");
    EXPECT_EQ(pty->waitForExit(30000), 0);
    EXPECT_FALSE(std::filesystem::exists(tree.path("c/wads/T.TXT"))) << "nothing was written beside the add-on";
}

} // namespace
