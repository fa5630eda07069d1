// Starting real games from the real binary: a recording script, Debian's
// chocolate-doom, and a DOS program through DOSBox.
#include "pty_terminal.h"
#include "recording_game.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <chrono>
#include <csignal>
#include <filesystem>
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
    void installGame(const std::string& relative) {
        tree.writeFile(relative, RECORDING_GAME);
        chmod(tree.path(relative).c_str(), 0755);
    }
    std::vector<std::pair<std::string, std::string>> extraEnvironment;
    std::unique_ptr<PtyTerminal> start(const std::string& config) {
        tree.writeFile("c/start/KERDAL.CFG", config);
        std::vector<std::pair<std::string, std::string>> environment{
            {"KERDAL_DRIVES", "C=" + tree.path("c") + ";D=" + tree.path("d")}, {"RECORD", tree.path("record.txt")}};
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        return std::make_unique<PtyTerminal>(25, 80, tree.path("c/start"), environment,
                                             std::vector<std::string>{KERDAL_BINARY});
    }
    std::string record() { return readTextFile(tree.path("record.txt")); }
};

TEST_F(RealLaunch, DoomTwoFileWithALongHostNameAndExtraWords) {
    tree.writeFile("c/wads/My Level Pack.wad", buildWad(levelLumps("MAP07", {})));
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
    EXPECT_EQ(pty->waitForExit(), 3); // C: is current: the game is looked for in C:\START
    pty->pump(100);
    EXPECT_NE(pty->output.find("DOOM not found in C:\\START"), std::string::npos);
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
    EXPECT_EQ(record(), tree.path("c/games") + "\n[-warp]\n[01]\n[-file]\n[" + tree.path("c/wads/SOUNDS.WAD") + "]\n");
}

// A virtual X display for the game window, when Xvfb is installed. Xvfb
// picks a free display number itself and reports it.
struct VirtualDisplay {
    pid_t server = -1;
    std::string name;
    VirtualDisplay() {
        if (system("command -v Xvfb >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1") != 0) return;
        int report[2];
        if (pipe(report) != 0) return;
        server = fork();
        if (server == 0) {
            close(report[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(report[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(report[1]);
        std::string number;
        char c;
        while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
        close(report[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualDisplay() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    bool available() const { return !name.empty(); }
    std::string windowTree() const {
        std::string command = "xwininfo -root -tree -display " + name + " 2>/dev/null";
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t got;
            while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, got);
            pclose(pipe);
        }
        return text;
    }
};

std::string commandLineOf(pid_t pid) {
    std::string raw = readTextFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : raw)
        if (c == '\0') c = ' ';
    return raw;
}

TEST_F(RealLaunch, ChocolateDoomRunsWithTheArgumentsInTheGameDirectory) {
    const char* engine = "/usr/games/chocolate-doom";
    const char* iwad = "/usr/share/games/doom/freedoom2.wad";
    if (!std::filesystem::exists(engine) || !std::filesystem::exists(iwad))
        GTEST_SKIP() << "chocolate-doom or freedoom is not installed";
    tree.makeDirectory("c/games/doom2");
    std::filesystem::create_symlink(engine, tree.path("c/games/doom2/doom2"));
    // New music only: a DOOM 2 file without levels, so the game starts at
    // MAP01 of the IWAD, a level it can really load.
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
    EXPECT_EQ(commandLineOf(pty->child), tree.path("c/games/doom2/doom2") + " -warp 01 -file " +
                                             tree.path("c/wads/LEVEL.WAD") + " -iwad " + iwad +
                                             " -nosound -nomusic ");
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

TEST_F(RealLaunch, DosProgramRunsThroughDosboxWithItsCommandTail) {
    if (system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
    // A tiny DOS program that writes its command tail into TAIL.TXT:
    // mov ah,3Ch; xor cx,cx; mov dx,name; int 21h; mov bx,ax; mov ah,40h; mov cl,[80h]; xor ch,ch;
    // mov dx,81h; int 21h; mov ah,4Ch; int 21h; name db "TAIL.TXT",0
    const unsigned char program[] = {0xB4, 0x3C, 0x31, 0xC9, 0xBA, 0x1C, 0x01, 0xCD, 0x21, 0x89, 0xC3, 0xB4,
                                     0x40, 0x8A, 0x0E, 0x80, 0x00, 0x30, 0xED, 0xBA, 0x81, 0x00, 0xCD, 0x21,
                                     0xB4, 0x4C, 0xCD, 0x21, 'T', 'A', 'I', 'L', '.', 'T', 'X', 'T', 0};
    tree.writeFile("c/games/dos/DOOM2.COM", std::string(reinterpret_cast<const char*>(program), sizeof(program)));
    tree.writeFile("c/wads/MAPS.WAD", buildWad(levelLumps("MAP02", {})));
    auto pty = start("C:\\WADS\n\nC:\\GAMES\\DOS\n-fast\n");
    ASSERT_TRUE(pty->waitForText(3, 1, "MAPS"));
    pty->send("\r");
    EXPECT_EQ(pty->waitForExit(30000), 0);
    std::string tail = readTextFile(tree.path("c/games/dos/TAIL.TXT"));
    EXPECT_EQ(tail.substr(0, 27), " -warp 02 -file D:\\MAPS.WAD") << tail;
    EXPECT_NE(tail.find("-fast"), std::string::npos) << tail;
}

} // namespace
