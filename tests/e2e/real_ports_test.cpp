// The demo directory in the source ports of Debian: Enter on every demo
// WAD that has levels starts a game that is still running, with its
// window open, three seconds later in a virtual X display; and a Boom file passes the vanilla port
// that the doom alternative names for one that plays it.
#include "pty_terminal.h"
#include "recording_game.h"
#include "temp_tree.h"
#include "virtual_display.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include "case_names.h"
#include <gtest/gtest.h>
#include <thread>

#include "wad_writer/wad_writer.h"
#include "zip_fixture.h"

#include <sys/stat.h>

namespace {

constexpr char FREEDOOM1[] = "/usr/share/games/doom/freedoom1.wad";
constexpr char FREEDOOM2[] = "/usr/share/games/doom/freedoom2.wad";
constexpr int RUNNING_FOR_MS = 3000;
// Generous: the tests of every port may start their X servers and games at once.
constexpr int STARTING_WITHIN_MS = 20000;

// Waits until the process runs the program; false when it never does.
bool waitForProgram(PtyTerminal& pty, const std::string& program) {
    // The watched pid is Kerdal's own, because exec puts the port in its place without changing
    // the number. Only the sleeps are counted, 1000 of 20 ms, so the real limit lies a little
    // above 20 seconds. Pumping in each round keeps Kerdal from blocking on a full terminal before
    // it gets to exec.
    for (int waited = 0; waited < STARTING_WITHIN_MS; waited += 20) {
        if (executableOf(pty.child) == program) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pty.pump(0);
    }
    return false;
}

// What a test of a real port lacks on this machine, or nothing: the port,
// Freedoom: Phase 2, Xvfb.
std::string missingForPort(const std::string& port, const VirtualDisplay& display) {
    // Returns the text instead of skipping here, because GTEST_SKIP leaves only the function it
    // stands in; the test body has to do it. The first thing that is missing is the one named.
    if (!std::filesystem::exists(port)) return port + " is not installed";
    if (!std::filesystem::exists(FREEDOOM2)) return "freedoom is not installed";
    if (!display.available()) return "Xvfb is not installed";
    return {};
}

// The port's command line holds the part, once exec has shown it.
void expectCommandLineHolds(pid_t port, const std::string& part) {
    // The check does not stop the test, and a failure prints the command line that was seen in
    // place of the wanted one.
    std::string seen = commandLineWhenItHolds(port, part);
    EXPECT_NE(seen.find(part), std::string::npos) << seen;
}

// One demo WAD in one port. The index serves twice: as the screen row, counted from row 3, and as
// the number of Down keys that reach the name.
struct DemoCase {
    const char* port;
    const char* directory; // below the demo directory, or ""
    const char* name;      // as the grid shows it
    int index;             // its place in the first column
};

// googletest finds this by argument-dependent lookup and names the case with it; otherwise it
// would print the raw bytes of the struct.
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.port << " on " << c.name; }

class DemoInPort : public testing::TestWithParam<DemoCase> {
  protected:
    // googletest builds a new fixture for each case, so no port sees files that another one left
    // in its home.
    TempTree tree;
};

// Kerdal is started in the demo directory, the WAD is picked with keys as a user would, and the
// port then takes over Kerdal's process, since the PtyTerminal constructor sets KERDAL_EXEC to 1.
// From there on pty.child is the port.
TEST_P(DemoInPort, StartsAndKeepsRunning) {
    const DemoCase& demo = GetParam();
    std::string port = std::string("/usr/games/") + demo.port;
    VirtualDisplay display;
    if (std::string missing = missingForPort(port, display); !missing.empty()) GTEST_SKIP() << missing;
    if (!std::filesystem::exists(FREEDOOM1)) GTEST_SKIP() << "freedoom is not installed";
    ASSERT_EQ(std::system((std::string(KERDAL_DEMO_MAKER) + " " + tree.path("demo")).c_str()), 0);
    tree.makeDirectory("home");
    // DOOMPORT replaces the nonexistent port that PtyTerminal sets. HOME in the tree keeps the
    // port from reading or changing the user's own settings, and SDL's dummy audio driver does
    // without a sound device.
    PtyTerminal pty(25, 80, tree.path("demo") + "/" + demo.directory,
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DISPLAY", display.name},
                     {"SDL_AUDIODRIVER", "dummy"},
                     {"DOOMPORT", port}},
                    {KERDAL_BINARY});
    // The first entry stands in row 3: MEGAWAD with index 2 is expected in row 5 and takes two
    // Down keys.
    ASSERT_TRUE(pty.waitForText(3 + demo.index, 1, demo.name, STARTING_WITHIN_MS));
    for (int i = 0; i < demo.index; ++i) pty.send("\033[B");
    // Colour 7 marks the highlighted entry. Waiting for it makes sure that the Down keys have been
    // handled before Enter is sent; otherwise a neighbouring WAD could be started.
    ASSERT_TRUE(pty.waitForForeground(3 + demo.index, 1, 7, STARTING_WITHIN_MS));
    pty.send("\r");
    // Shows the last 400 bytes at most. The comparison comes first because the size is unsigned,
    // and 100 - 400 would wrap to a huge position that makes substr throw.
    ASSERT_TRUE(waitForProgram(pty, port)) << pty.output.substr(pty.output.size() > 400 ? pty.output.size() - 400 : 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(RUNNING_FOR_MS));
    EXPECT_EQ(executableOf(pty.child), port) << demo.port << " ended on " << demo.name;
    // A port stuck before its window opens (on a texture list it cannot
    // read, say) runs on too: the window shows that the game came up.
    EXPECT_NE(display.windowTree().find("(\"" + std::string(demo.port) + "\""), std::string::npos)
        << demo.port << " opened no window for " << demo.name;
    // The port would run on by itself. The destructor of pty reaps it, and as pty was declared
    // after display it is destroyed first, so the port is gone before its display object is.
    kill(pty.child, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, DemoInPort,
    testing::Values(DemoCase{"chocolate-doom", "", "ARENAD~1", 0}, DemoCase{"chocolate-doom", "", "EPISODE1", 1},
                    DemoCase{"chocolate-doom", "", "MEGAWAD", 2}, DemoCase{"chocolate-doom", "MORE", "EXTRA", 0},
                    DemoCase{"crispy-doom", "", "ARENAD~1", 0}, DemoCase{"crispy-doom", "", "EPISODE1", 1},
                    DemoCase{"crispy-doom", "", "MEGAWAD", 2}, DemoCase{"crispy-doom", "MORE", "EXTRA", 0},
                    DemoCase{"dsda-doom", "", "ARENAD~1", 0}, DemoCase{"dsda-doom", "", "EPISODE1", 1},
                    DemoCase{"dsda-doom", "", "MEGAWAD", 2}, DemoCase{"dsda-doom", "MORE", "EXTRA", 0},
                    DemoCase{"woof", "", "ARENAD~1", 0}, DemoCase{"woof", "", "EPISODE1", 1},
                    DemoCase{"woof", "", "MEGAWAD", 2}, DemoCase{"woof", "MORE", "EXTRA", 0}),
    [](const testing::TestParamInfo<DemoCase>& info) {
        // googletest wants parameter names that are unique and made of letters, digits and
        // underscores, which a name like "ARENAD~1" or "dsda-doom" is not; so the joined text goes
        // through caseNameOf.
        return caseNameOf(std::string(info.param.port) + " " + info.param.directory + " " + info.param.name);
    });

TEST(BoomFile, PassesTheVanillaDoomAlternativeForDsdaDoomWithItsComplevel) {
    const char* chocolate = "/usr/games/chocolate-doom";
    const char* dsda = "/usr/games/dsda-doom";
    // No display is needed here, unlike in the other tests: SDL gets its dummy video driver below,
    // and what counts is the program and its command line, not a window.
    if (!std::filesystem::exists(chocolate) || !std::filesystem::exists(dsda) || !std::filesystem::exists(FREEDOOM2))
        GTEST_SKIP() << "chocolate-doom, dsda-doom or freedoom is not installed";
    TempTree tree;
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    // The empty SWITCHES lump, which Boom introduced, is what sets this file apart from a plain
    // one-level WAD.
    lumps.push_back({"SWITCHES", {}});
    tree.writeFile("wads/BOOM.WAD", buildWad(lumps));
    tree.makeDirectory("bin");
    tree.makeDirectory("home");
    // The doom alternative as Debian's link would have it, pointing at chocolate-doom.
    std::filesystem::create_symlink(chocolate, tree.path("bin/doom"));
    // With DOOMPORT empty Kerdal has to find a port by itself. The tree's bin stands first in
    // PATH, so a search for doom meets the link to chocolate-doom before anything installed on the
    // machine.
    PtyTerminal pty(25, 80, tree.path("wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DOOMPORT", ""}, {"SDL_VIDEODRIVER", "dummy"},
                     {"SDL_AUDIODRIVER", "dummy"}, {"PATH", tree.path("bin") + ":/usr/bin:/bin"}},
                    {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 1, "BOOM", STARTING_WITHIN_MS));
    pty.send("\r");
    ASSERT_TRUE(waitForProgram(pty, dsda)) << executableOf(pty.child) << pty.output;
    // Each argument is followed by a space in the compared text, the last one too. As the whole
    // line is compared, a further argument after the WAD would fail the test as well.
    std::string expected = std::string(dsda) + " -iwad " + FREEDOOM2 + " -complevel 9 -warp 01 -file " +
                           tree.path("wads/BOOM.WAD") + " ";
    EXPECT_EQ(commandLineWhenItIs(pty.child, expected), expected) << pty.output;
    kill(pty.child, SIGKILL);
}

} // namespace

namespace {

// Each byte goes through unsigned char first: a plain char of 0x80 or more may be negative, and
// its sign bits would spill over the higher bytes. The bytes 10 01 00 00 give 0x110, or 272. All
// four must lie inside the string.
uint32_t littleLong(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Overwrites two bytes in place, the low one first, so the vector must already reach past at + 1.
// The value 0x7E7 is stored as E7 07.
void putShort(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The counterpart of putShort. The result is unsigned, but a negative coordinate survives a copy
// through both, as its 16 bits are not changed: -64 is read as 0xFFC0 and written back as C0 FF.
uint16_t shortOf(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// MAP01 of a WAD with its map lumps, by name.
std::vector<WadLump> mapOf(const std::string& wad, const char* marker) {
    std::vector<WadLump> lumps;
    // A WAD starts with a 4-byte mark, the number of lumps and the position of the directory. Each
    // directory entry has 16 bytes: position, size, and a name of 8 bytes.
    uint32_t count = littleLong(wad, 4);
    uint32_t directory = littleLong(wad, 8);
    for (uint32_t i = 0; i < count; ++i) {
        // c_str() cuts a name at its first zero byte, so "MAP01" loses its padding. A name that
        // fills all 8 bytes has no zero and stays whole.
        std::string name = wad.substr(directory + i * 16 + 8, 8).c_str();
        if (name != marker) continue;
        // A map is its marker and the ten lumps after it, told by their place and not by their
        // names, hence 11 entries. The second condition stops at the end of a directory that holds
        // fewer.
        for (uint32_t j = i; j < i + 11 && j < count; ++j) {
            uint32_t at = littleLong(wad, directory + j * 16);
            uint32_t size = littleLong(wad, directory + j * 16 + 4);
            lumps.push_back({wad.substr(directory + j * 16 + 8, 8).c_str(),
                             std::vector<uint8_t>(wad.begin() + at, wad.begin() + at + size)});
        }
        break;
    }
    // Empty when the marker was not found.
    return lumps;
}

// The same map in Hexen's format: 20-byte things for every skill, class
// and mode, 16-byte lines without specials, and an empty BEHAVIOR.
std::vector<WadLump> inHexenFormat(std::vector<WadLump> lumps) {
    for (WadLump& lump : lumps) {
        std::vector<uint8_t> converted;
        if (lump.name == "THINGS") {
            // Steps through whole 10-byte records; a shorter rest at the end is dropped. The
            // fields not written below stay zero: the id at 0, the height at 6, and the special
            // with its five arguments from 14 on.
            for (size_t at = 0; at + 10 <= lump.data.size(); at += 10) {
                std::vector<uint8_t> thing(20, 0);
                putShort(thing, 2, shortOf(lump.data, at));      // x
                putShort(thing, 4, shortOf(lump.data, at + 2));  // y
                putShort(thing, 8, shortOf(lump.data, at + 4));  // angle
                putShort(thing, 10, shortOf(lump.data, at + 6)); // type
                // 0x007 holds the skills, 0x0E0 the three classes and 0x700 the game modes. The
                // old flags at offset 8 are not read, so a thing that waited in ambush no longer
                // does.
                putShort(thing, 12, 0x7E7);                      // skills, classes, single, coop, deathmatch
                converted.insert(converted.end(), thing.begin(), thing.end());
            }
            lump.data = converted;
        } else if (lump.name == "LINEDEFS") {
            for (size_t at = 0; at + 14 <= lump.data.size(); at += 14) {
                std::vector<uint8_t> line(16, 0);
                putShort(line, 0, shortOf(lump.data, at));
                putShort(line, 2, shortOf(lump.data, at + 2));
                // Keeps the nine flag bits that mean the same in both formats; the bits above them
                // say in Hexen how a line is triggered. So 0x0201 becomes 0x0001.
                putShort(line, 4, shortOf(lump.data, at + 4) & 0x1FF);
                // The two side numbers move from 10 and 12 to 12 and 14. The old special and tag
                // at 6 and 8 are skipped, and the Hexen special and its arguments in bytes 6 to 11
                // stay zero.
                putShort(line, 12, shortOf(lump.data, at + 10));
                putShort(line, 14, shortOf(lump.data, at + 12));
                converted.insert(converted.end(), line.begin(), line.end());
            }
            lump.data = converted;
        }
    }
    // A header whose offset 8 leads to a script count of 0 and a string count of 0. It has to be
    // the last lump, as it follows BLOCKMAP in a Hexen map.
    lumps.push_back({"BEHAVIOR", {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    return lumps;
}

// The child Kerdal started, once it runs the program; -1 when none does.
pid_t childRunning(PtyTerminal& pty, const std::string& program) {
    for (int waited = 0; waited < STARTING_WITHIN_MS; waited += 20) {
        // The kernel lists here the children that the main thread of Kerdal started. One that is
        // forked but has not reached exec still runs Kerdal's own program, so it does not match
        // and is looked at again in the next round.
        std::ifstream children("/proc/" + std::to_string(pty.child) + "/task/" + std::to_string(pty.child) + "/children");
        for (pid_t child; children >> child;)
            if (executableOf(child) == program) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pty.pump(0);
    }
    return -1;
}

// Kerdal waits for the real chocolate-doom and comes back to the list as it
// stood once the game is gone, saying how it ended.
TEST(RealComeback, ChocolateDoomEndsAndTheListComesBack) {
    const char* chocolate = "/usr/games/chocolate-doom";
    VirtualDisplay display;
    if (std::string missing = missingForPort(chocolate, display); !missing.empty()) GTEST_SKIP() << missing;
    TempTree tree;
    // This file takes the first row and puts GATE in the second. A list that merely started afresh
    // would highlight the first row, so the check at the end can tell it from one that came back
    // as it stood.
    tree.writeFile("wads/FIRST.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
    tree.writeFile("wads/GATE.WAD", buildWad(mapOf(readTextFile(FREEDOOM2), "MAP01")));
    tree.makeDirectory("home");
    // The empty KERDAL_EXEC overrides the 1 that PtyTerminal sets, so Kerdal stays alive as the
    // parent and the game becomes its child, found with childRunning.
    PtyTerminal pty(25, 80, tree.path("wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DOOMPORT", chocolate},
                     {"KERDAL_SAVES", ""}, {"KERDAL_EXEC", ""}, {"DISPLAY", display.name}, {"SDL_AUDIODRIVER", "dummy"}},
                    {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(4, 1, "GATE", STARTING_WITHIN_MS));
    pty.send("\033[B");
    ASSERT_TRUE(pty.waitForForeground(4, 1, 7));
    pty.send("\r");
    pid_t game = childRunning(pty, chocolate);
    // This has to stop the test, not just record a failure: kill with a pid of -1 would signal
    // every process the user may signal.
    ASSERT_GT(game, 0) << pty.output.substr(pty.output.size() > 400 ? pty.output.size() - 400 : 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(RUNNING_FOR_MS));
    EXPECT_EQ(executableOf(game), chocolate) << "chocolate-doom ended on the map";
    kill(game, SIGKILL);
    ASSERT_TRUE(pty.waitForText(4, 3, " The game ended ", STARTING_WITHIN_MS));
    // The message fills exactly 32 columns: 14 for the port's name, 11 for " killed by " and 7 for
    // SIGKILL.
    EXPECT_EQ(pty.text(5, 3, 32), "chocolate-doom killed by SIGKILL");
    pty.send("x");
    // The title of the message began in column 3 of this row and covered the end of the name, so
    // the whole word can be read only after the list is drawn again.
    ASSERT_TRUE(pty.waitForText(4, 1, "GATE"));
    EXPECT_TRUE(pty.waitForForeground(4, 1, 7)) << "GATE is highlighted again";
    pty.send("\033");
    // Escape leaves Kerdal itself, with status 1. waitForExit reaps it, so the destructor has
    // nothing left to kill.
    EXPECT_EQ(pty.waitForExit(), 1);
}

// The save file of the directory's first save directory, once the port has written it.
std::string savedFileIn(const std::string& saves, const std::string& name, PtyTerminal& pty) {
    // Looks one level down, as each WAD's saves have a directory of their own below this one. The
    // error code makes a directory that cannot be opened count as empty instead of throwing, and
    // the result is empty when the time runs out.
    for (int waited = 0; waited < STARTING_WITHIN_MS; waited += 100) {
        std::error_code error;
        for (const auto& directory : std::filesystem::directory_iterator(saves, error))
            if (std::filesystem::exists(directory.path() / name)) return (directory.path() / name).string();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty.pump(0);
    }
    return {};
}

// A save made in the real chocolate-doom (F2, the first slot, a description
// typed) is the level screen's Continue row, and C loads it with -loadgame.
TEST(RealContinue, AChocolateDoomSaveIsContinuedWithLoadgame) {
    const char* chocolate = "/usr/games/chocolate-doom";
    VirtualDisplay display;
    if (std::string missing = missingForPort(chocolate, display); !missing.empty()) GTEST_SKIP() << missing;
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    TempTree tree;
    tree.writeFile("wads/GATE.WAD", buildWad(mapOf(readTextFile(FREEDOOM2), "MAP01")));
    tree.makeDirectory("home");
    tree.makeDirectory("saves");
    // KERDAL_SAVES names a directory in the tree, where the test can look for the save; the empty
    // KERDAL_EXEC keeps Kerdal as the parent, which must survive two games here.
    PtyTerminal pty(25, 80, tree.path("wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DOOMPORT", chocolate},
                     {"KERDAL_SAVES", tree.path("saves")}, {"KERDAL_EXEC", ""}, {"DISPLAY", display.name},
                     {"SDL_AUDIODRIVER", "dummy"}},
                    {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 1, "GATE", STARTING_WITHIN_MS));
    pty.send("\r");
    pid_t game = childRunning(pty, chocolate);
    ASSERT_GT(game, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(RUNNING_FOR_MS));
    std::string x = "DISPLAY=" + display.name + " xdotool ";
    // The steps are joined by &&, so one that fails gives the shell a status other than 0. The
    // test for an empty $w is needed because the pipe reports the status of head, not of the
    // search. The focus is set by hand, as the keys go to the focused window, and the sleeps give
    // the menu time to open before the next key.
    std::string keys = "w=$(" + x + "search --pid " + std::to_string(game) + " | head -1) && [ -n \"$w\" ] && " + x +
                       "windowfocus --sync $w && " + x + "key F2 && sleep 0.7 && " + x + "key Return && sleep 0.5 && " + x +
                       "type --delay 60 'KERDAL SAVE' && " + x + "key Return";
    ASSERT_EQ(std::system(keys.c_str()), 0);
    std::string saved = savedFileIn(tree.path("saves"), "doomsav0.dsg", pty);
    ASSERT_FALSE(saved.empty()) << "chocolate-doom wrote no save";
    // The save is on disk by now, so the game can be ended the hard way.
    kill(game, SIGKILL);
    ASSERT_TRUE(pty.waitForText(4, 3, " The game ended ", STARTING_WITHIN_MS));
    pty.send("x");
    ASSERT_TRUE(pty.waitForText(3, 1, "GATE"));
    pty.send("\033OR"); // F3
    ASSERT_TRUE(pty.waitForText(8, 1, "Continue: \"KERDAL SAVE\" MAP01, saved just now (slot 0)"))
        << pty.text(8, 1, 80);
    EXPECT_TRUE(pty.waitForText(9, 1, "MAP01")) << "the first level below it";
    pty.send("c");
    game = childRunning(pty, chocolate);
    ASSERT_GT(game, 0);
    // Cuts off the file name: ".../doomsav0.dsg" leaves the directory that the port has to be
    // given again.
    std::string directory = saved.substr(0, saved.rfind('/'));
    expectCommandLineHolds(game, " -savedir " + directory + " -file ");
    expectCommandLineHolds(game, " -loadgame 0");
    // Looked at only after -loadgame has been seen; before exec the process would still show
    // another command line, and the absence of -warp would prove nothing.
    EXPECT_EQ(commandLineOf(game).find("-warp"), std::string::npos) << "the save has its own level";
    kill(game, SIGKILL);
    // The message shows that Kerdal outlived the second game as well; only then is Kerdal itself
    // ended.
    ASSERT_TRUE(pty.waitForText(4, 3, " The game ended ", STARTING_WITHIN_MS));
    kill(pty.child, SIGKILL);
}

// Little-endian words, as the map lumps hold them.
std::vector<uint8_t> words(std::initializer_list<int> values) {
    // Takes the low 16 bits of each value, so signed and unsigned fields can share a list: -1
    // gives FF FF, 52 gives 34 00, and 49152 gives 00 C0.
    std::vector<uint8_t> bytes;
    for (int value : values) {
        bytes.push_back(static_cast<uint8_t>(value & 0xff));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
    }
    return bytes;
}

// Pads with zeros to the 8 bytes of a lump's name field. "FLOOR4_8" fills them without an ending
// zero, as WADs allow, and a longer name would be cut.
std::vector<uint8_t> name8(const char* name) {
    std::vector<uint8_t> bytes(8, 0);
    for (size_t i = 0; i < 8 && name[i] != '\0'; ++i) bytes[i] = static_cast<uint8_t>(name[i]);
    return bytes;
}

// A room of one convex sector, nodes needing none, the player 1 start in
// its west half and a walk-over exit line (W1, special 52) across its
// middle: a demo that runs east for two seconds finishes the level.
std::vector<WadLump> exitRoom(const char* marker, const char* floor = "FLOOR4_8", const char* wall = "STARTAN3") {
    // Six corners as x, y pairs. The last two, (256, 0) and (256, 256), split the south and north
    // walls so that the exit line can run between them.
    std::vector<uint8_t> vertexes = words({0, 0, 0, 256, 512, 256, 512, 0, 256, 0, 256, 256});
    std::vector<uint8_t> linedefs;
    // The walls go round clockwise: west side up, north side in two parts, east side down, south
    // side in two parts. A line's front is on its right, so all six face into the room.
    const int walls[][2] = {{0, 1}, {1, 5}, {5, 2}, {2, 3}, {3, 4}, {4, 0}};
    for (int i = 0; i < 6; ++i) {
        // Start, end, flag 1 (blocks), no special, no tag, front side i, and -1 for no back side.
        std::vector<uint8_t> line = words({walls[i][0], walls[i][1], 1, 0, 0, i, -1});
        linedefs.insert(linedefs.end(), line.begin(), line.end());
    }
    // Flag 4 makes the line two-sided, with sides 6 and 7. Without the blocking flag the player
    // can walk across it.
    std::vector<uint8_t> exitLine = words({4, 5, 4, 52, 0, 6, 7});
    linedefs.insert(linedefs.end(), exitLine.begin(), exitLine.end());
    std::vector<uint8_t> sidedefs;
    for (int i = 0; i < 8; ++i) {
        std::vector<uint8_t> side = words({0, 0});
        // Upper, lower and middle texture. Only the six walls get a middle one; sides 6 and 7 stay
        // bare, so the exit line is not seen.
        for (const char* texture : {"-", "-", i < 6 ? wall : "-"}) {
            std::vector<uint8_t> name = name8(texture);
            side.insert(side.end(), name.begin(), name.end());
        }
        std::vector<uint8_t> sector = words({0});
        side.insert(side.end(), sector.begin(), sector.end());
        sidedefs.insert(sidedefs.end(), side.begin(), side.end());
    }
    std::vector<uint8_t> sectors = words({0, 128});
    for (const char* flat : {floor, "CEIL3_5"}) {
        std::vector<uint8_t> name = name8(flat);
        sectors.insert(sectors.end(), name.begin(), name.end());
    }
    std::vector<uint8_t> light = words({160, 0, 0});
    sectors.insert(sectors.end(), light.begin(), light.end());
    // One angle for each wall, where 65536 is a full turn: 16384 is north, 0 east, 49152 south and
    // 32768 west. They must follow the order of walls. The exit line gets no seg, as there is
    // nothing to draw on it.
    const int angles[] = {16384, 0, 0, 49152, 32768, 32768};
    std::vector<uint8_t> segs;
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> seg = words({walls[i][0], walls[i][1], angles[i], i, 0, 0});
        segs.insert(segs.end(), seg.begin(), seg.end());
    }
    // A blockmap of 4 by 2 blocks, each listing every line.
    std::vector<uint8_t> blockmap = words({0, 0, 4, 2});
    std::vector<uint8_t> lists;
    for (int block = 0; block < 8; ++block) {
        // Offsets count 16-bit words from the start of the lump: 4 of header, 8 offsets, then 9
        // words for each list. Block 0 is at 12, block 1 at 21 and block 7 at 75. A change to the
        // list's length must change the 9 too.
        std::vector<uint8_t> offset = words({4 + 8 + block * 9});
        blockmap.insert(blockmap.end(), offset.begin(), offset.end());
        std::vector<uint8_t> list = words({0, 0, 1, 2, 3, 4, 5, 6, -1});
        lists.insert(lists.end(), list.begin(), list.end());
    }
    blockmap.insert(blockmap.end(), lists.begin(), lists.end());
    // Ports find these lumps by their place after the marker, so the order is fixed. The player
    // starts at (64, 128) with angle 0, facing east, 192 units from the exit line. The one
    // subsector takes 6 segs from number 0 on, and a single REJECT byte is enough for one sector.
    return {{marker, {}},          {"THINGS", words({64, 128, 0, 1, 7})}, {"LINEDEFS", linedefs},
            {"SIDEDEFS", sidedefs}, {"VERTEXES", vertexes},                {"SEGS", segs},
            {"SSECTORS", words({6, 0})}, {"NODES", {}}, {"SECTORS", sectors}, {"REJECT", {0}}, {"BLOCKMAP", blockmap}};
}

// A DOOM 2 demo of version 1.9 on MAP01 that runs east for two seconds.
std::vector<uint8_t> demoRunningEast() {
    std::vector<uint8_t> demo{109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // 70 tics at 35 a second are the two seconds. Each has four bytes: forward, sideways, turn and
    // buttons. The demo only presses forward, so it runs east because the start in exitRoom faces
    // that way.
    for (int tic = 0; tic < 70; ++tic) demo.insert(demo.end(), {50, 0, 0, 0});
    // The end marker; without it a port would read on past the last tic.
    demo.push_back(0x80);
    return demo;
}

// The real ports that keep level statistics finish the level of a demo run
// with -timedemo (the extra words of the user's KERDAL.CFG): Kerdal reads
// what they wrote, and the level screen shows the level finished.
class RealLevelStats : public testing::TestWithParam<const char*> {};

TEST_P(RealLevelStats, AFinishedLevelShowsOnTheLevelScreen) {
    std::string port = std::string("/usr/games/") + GetParam();
    VirtualDisplay display;
    if (std::string missing = missingForPort(port, display); !missing.empty()) GTEST_SKIP() << missing;
    TempTree tree;
    tree.writeFile("wads/EXIT.WAD", buildWad(exitRoom("MAP01")));
    writeBytes(tree.path("demo.lmp"), demoRunningEast());
    // The extra words stand in the fourth line, so the three empty ones before them are needed.
    tree.writeFile("xdg/kerdal/KERDAL.CFG", "\n\n\n-timedemo " + tree.path("demo.lmp") + "\n");
    tree.makeDirectory("home");
    // The config and state paths replace the dead ends that PtyTerminal sets, because here Kerdal
    // must read a config and keep what it learns about the level.
    PtyTerminal pty(25, 80, tree.path("wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DOOMPORT", port},
                     {"KERDAL_SAVES", ""}, {"KERDAL_EXEC", ""}, {"DISPLAY", display.name}, {"SDL_AUDIODRIVER", "dummy"},
                     {"XDG_CONFIG_HOME", tree.path("xdg")}, {"XDG_STATE_HOME", tree.path("state")},
                     {"KERDAL_STATE", tree.path("state/kerdal.sqlite")}},
                    {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 1, "EXIT", STARTING_WITHIN_MS));
    pty.send("\r");
    // Searches the raw output and not the screen, since this line may be gone from the screen by
    // the time the test looks.
    ASSERT_TRUE(pty.waitForOutput("Kerdal: starting", STARTING_WITHIN_MS));
    // chocolate-doom is told to write its statistics to a file named on the command line; the
    // other three ports get -levelstat.
    bool dumps = std::string(GetParam()) == "chocolate-doom";
    ASSERT_TRUE(pty.waitForOutput(dumps ? "-statdump " + tree.path("state/kerdal/runs/EXIT/statdump.txt") : "-levelstat",
                                  STARTING_WITHIN_MS));
    // The game ends by itself once the demo is timed; some ports say so with a status of their own.
    auto backInTheList = [&] { return pty.text(3, 1, 4) == "EXIT" && pty.text(4, 3, 16) != " The game ended "; };
    for (int waited = 0; waited < STARTING_WITHIN_MS && !backInTheList(); waited += 100) {
        // The result is not needed: the call pumps the terminal for up to 100 ms, and the next
        // line looks at the screen itself. A game that ended without a message never gets to the
        // key below.
        pty.waitForText(4, 3, " The game ended ", 100);
        if (pty.text(4, 3, 16) == " The game ended ") {
            pty.send("x");
            pty.waitForText(4, 3, "    ", 1000);
        }
    }
    ASSERT_TRUE(pty.waitForText(3, 1, "EXIT", STARTING_WITHIN_MS)) << pty.output.substr(pty.output.size() > 600 ? pty.output.size() - 600 : 0);
    pty.send("\033OR"); // F3
    ASSERT_TRUE(pty.waitForText(1, 66, "1 of 1 finished")) << pty.text(1, 1, 80);
    // The tick is three bytes but one column, so the sign, a space and the time take the six
    // columns read here.
    EXPECT_EQ(pty.text(7, 33, 6), "\u221a 0:00");
    EXPECT_FALSE(std::filesystem::exists(tree.path("state/kerdal/runs/EXIT"))) << "nothing is left behind";
    kill(pty.child, SIGKILL);
}

// A flat or texture that neither the file nor the IWAD has: chocolate-doom
// stops on it, dsda-doom goes on to the end of the demo.
struct MissingCase {
    // The port, the flat and wall texture handed to exitRoom, and whether the port is expected to
    // give up before it finishes the level.
    const char* port;
    const char* floor;
    const char* wall;
    bool stops;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.port << " " << c.floor << " " << c.wall; }

class RealMissingSurface : public testing::TestWithParam<MissingCase> {};

TEST_P(RealMissingSurface, StopsAVanillaPortAlone) {
    const MissingCase& c = GetParam();
    std::string port = std::string("/usr/games/") + c.port;
    VirtualDisplay display;
    if (std::string missing = missingForPort(port, display); !missing.empty()) GTEST_SKIP() << missing;
    TempTree tree;
    writeBytes(tree.path("gap.wad"), buildWad(exitRoom("MAP01", c.floor, c.wall)));
    writeBytes(tree.path("demo.lmp"), demoRunningEast());
    tree.makeDirectory("home");
    tree.makeDirectory("run");
    // The port runs directly, without Kerdal. It starts in the run directory because the
    // statistics go to relative paths, and timeout ends it after 60 seconds should it hang, so
    // that the test cannot hang with it.
    std::string command = "cd " + tree.path("run") + " && HOME=" + tree.path("home") + " DISPLAY=" + display.name +
                          " SDL_AUDIODRIVER=dummy timeout 60 " + port + " -iwad " + FREEDOOM2 + " -file " +
                          tree.path("gap.wad") + " -timedemo " + tree.path("demo.lmp") + " -nosound " +
                          (std::string(c.port) == "chocolate-doom" ? "-statdump stats.txt" : "-levelstat") + " >" +
                          tree.path("out.txt") + " 2>&1";
    // The status is not looked at, as a finished -timedemo can end with an error status too; the
    // statistics decide.
    std::system(command.c_str());
    // The port was asked for just one of the two files, so both texts are joined and searched as
    // one.
    std::string stats = tree.readFile("run/levelstat.txt") + tree.readFile("run/stats.txt");
    // A level that was finished leaves its name in the statistics. A missing name therefore means
    // that the port stopped early, which has to agree with the case.
    EXPECT_EQ(stats.find("MAP01") == std::string::npos, c.stops) << tree.readFile("out.txt");
    // Makes sure that the port stopped over the missing surface and not for another reason, such
    // as a display it could not open.
    if (c.stops) {
        EXPECT_NE(tree.readFile("out.txt").find("not found"), std::string::npos);
    }
}

// Each case spoils one surface and leaves the other at a name that is there, so a stop can be
// traced to the flat or to the texture.
INSTANTIATE_TEST_SUITE_P(Ports, RealMissingSurface,
                         testing::Values(MissingCase{"chocolate-doom", "_NOTHING", "STARTAN3", true},
                                         MissingCase{"chocolate-doom", "FLOOR4_8", "NOTEX001", true},
                                         MissingCase{"dsda-doom", "_NOTHING", "STARTAN3", false},
                                         MissingCase{"dsda-doom", "FLOOR4_8", "NOTEX001", false}),
                         [](const testing::TestParamInfo<MissingCase>& info) {
                             return caseNameOf(std::string(info.param.port) + " " + info.param.floor + " " + info.param.wall);
                         });

INSTANTIATE_TEST_SUITE_P(Ports, RealLevelStats, testing::Values("dsda-doom", "woof", "crispy-doom", "chocolate-doom"),
                         [](const testing::TestParamInfo<const char*>& info) { return caseNameOf(info.param); });

// A Doom map in Hexen's format needs ZDoom, or dsda-doom at complevel 21,
// which plays it.
TEST(HexenFormatMap, StartsInDsdaDoomAtComplevel21AndKeepsRunning) {
    const char* dsda = "/usr/games/dsda-doom";
    VirtualDisplay display;
    if (std::string missing = missingForPort(dsda, display); !missing.empty()) GTEST_SKIP() << missing;
    TempTree tree;
    std::vector<WadLump> map = inHexenFormat(mapOf(readTextFile(FREEDOOM2), "MAP01"));
    // The marker, ten map lumps and BEHAVIOR. Had mapOf found no MAP01, BEHAVIOR would stand alone
    // and the size would be 1.
    ASSERT_EQ(map.size(), 12u);
    tree.writeFile("wads/HEXEN.WAD", buildWad(map));
    tree.makeDirectory("bin");
    tree.makeDirectory("home");
    // DOOMPORT is empty below, so Kerdal comes to dsda-doom through this link; waitForProgram
    // still compares with the real path.
    std::filesystem::create_symlink(dsda, tree.path("bin/doom"));
    PtyTerminal pty(25, 80, tree.path("wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DOOMPORT", ""},
                     {"DISPLAY", display.name}, {"SDL_AUDIODRIVER", "dummy"},
                     {"PATH", tree.path("bin") + ":/usr/bin:/bin"}},
                    {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 1, "HEXEN", STARTING_WITHIN_MS));
    pty.send("\r");
    ASSERT_TRUE(waitForProgram(pty, dsda)) << executableOf(pty.child) << pty.output;
    expectCommandLineHolds(pty.child, " -complevel 21 -warp 01 -file ");
    std::this_thread::sleep_for(std::chrono::milliseconds(RUNNING_FOR_MS));
    EXPECT_EQ(executableOf(pty.child), dsda) << "dsda-doom ended on the Hexen-format map";
    kill(pty.child, SIGKILL);
}

} // namespace

namespace {

// A demo lump of a WAD, chosen on the level screen, plays back in the real
// chocolate-doom: three seconds of a player standing on MAP01.
TEST(DemoLump, PlaysBackInChocolateDoomFromTheLevelScreen) {
    const char* chocolate = "/usr/games/chocolate-doom";
    VirtualDisplay display;
    if (std::string missing = missingForPort(chocolate, display); !missing.empty()) GTEST_SKIP() << missing;
    TempTree tree;
    // DOOM 1.9: skill 3, episode 1, map 1, no options, player 1 alone; then 4-byte tics and the end marker.
    std::vector<uint8_t> demo{109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // 105 tics of four zero bytes, three seconds at 35 a second, in which the player does nothing.
    // With 13 bytes of header and the end marker the lump has 434 bytes.
    demo.resize(demo.size() + 4 * 105, 0);
    demo.push_back(0x80);
    // The WAD holds the demo and no level of its own, so MAP01 has to come from the game's own
    // WAD.
    tree.writeFile("wads/DEMO.WAD", buildWad({{"DEMO1", demo}}));
    tree.makeDirectory("home");
    PtyTerminal pty(25, 80, tree.path("wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DOOMPORT", chocolate},
                     {"DISPLAY", display.name}, {"SDL_AUDIODRIVER", "dummy"}, {"KERDAL_SAVES", ""}},
                    {KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 1, "DEMO", STARTING_WITHIN_MS));
    pty.send("\033OR");
    ASSERT_TRUE(pty.waitForText(7, 1, "DEMO1  demo, DOOM 1.9, of MAP01", STARTING_WITHIN_MS));
    pty.send("\r");
    // Kerdal asks which game the demo belongs to before it starts the port, so the test must
    // answer or wait in vain.
    ASSERT_TRUE(pty.waitForText(2, 1, "Play DOOM 1 or 2 : "));
    pty.send("2");
    ASSERT_TRUE(waitForProgram(pty, chocolate)) << executableOf(pty.child) << pty.output;
    expectCommandLineHolds(pty.child, " -file " + tree.path("wads/DEMO.WAD") + " -playdemo DEMO1");
    // Shorter than in the other tests, because the demo lasts only three seconds and the port may
    // end with it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(executableOf(pty.child), chocolate) << "chocolate-doom ended before the demo played a second";
    kill(pty.child, SIGKILL);
}

} // namespace

namespace {

// A WAD inside a zip, started in the real dsda-doom: the unpacked copy in
// the cache is the file the port is given, and the level plays.
TEST(ZippedWad, StartsInDsdaDoomFromTheCacheAndKeepsRunning) {
    const char* dsda = "/usr/games/dsda-doom";
    VirtualDisplay display;
    if (std::string missing = missingForPort(dsda, display); !missing.empty()) GTEST_SKIP() << missing;
    TempTree tree;
    // Kept in a variable, so that the unpacked file can be compared with it at the end.
    std::vector<uint8_t> wad = buildWad(mapOf(readTextFile(FREEDOOM2), "MAP01"));
    tree.writeFile("wads/pack.zip", buildZip({{"maps/entry.wad", wad}}));
    tree.makeDirectory("home");
    PtyTerminal pty(25, 80, tree.path("wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.root}, {"HOME", tree.path("home")}, {"DOOMPORT", dsda},
                     {"XDG_CACHE_HOME", tree.path("cache")}, {"KERDAL_SAVES", ""}, {"DISPLAY", display.name},
                     {"SDL_AUDIODRIVER", "dummy"}},
                    {KERDAL_BINARY});
    // The list shows the WAD inside, entry.wad, and not pack.zip or the maps directory within it.
    ASSERT_TRUE(pty.waitForText(3, 1, "ENTRY", STARTING_WITHIN_MS));
    pty.send("\r");
    ASSERT_TRUE(waitForProgram(pty, dsda)) << executableOf(pty.child) << pty.output;
    std::string unpacked = unpackedFileIn(tree.path("cache/kerdal/archives"), "pack.zip", "entry.wad");
    ASSERT_FALSE(unpacked.empty());
    // The path of the unpacked copy is part of the line, so a port started with the zip itself
    // would fail here. This plain map is expected at complevel 2, where the Boom file above gets
    // 9.
    std::string expected = std::string(dsda) + " -iwad " + FREEDOOM2 + " -complevel 2 -warp 01 -file " + unpacked + " ";
    EXPECT_EQ(commandLineWhenItIs(pty.child, expected), expected) << pty.output;
    // Compares the whole content. Both strings are built with their full length, so the many zero
    // bytes of a WAD do not cut the comparison short.
    EXPECT_EQ(readTextFile(unpacked), std::string(wad.begin(), wad.end()));
    std::this_thread::sleep_for(std::chrono::milliseconds(RUNNING_FOR_MS));
    EXPECT_EQ(executableOf(pty.child), dsda) << "dsda-doom ended on the unpacked WAD";
    kill(pty.child, SIGKILL);
}

} // namespace
