// Enter on a WAD inside a zip with the real binary: the WAD and its
// DEHACKED are unpacked into the cache and the game is given them.
#include "pty_terminal.h"
#include "recording_game.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"
#include "zip_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(RealArchiveLaunch, TheWadAndItsPatchAreUnpackedIntoTheCacheAndStarted) {
    TempTree tree;
    std::vector<uint8_t> gate = buildWad(levelLumps("MAP07", {{THING_PLAYER1}}));
    std::string patch = "Patch File for DeHackEd v3.0\n";
    // The two entries share a folder and a base name, gate, and only the WAD will be chosen. The
    // patch has to come along by itself.
    tree.writeFile("c/wads/pack.zip", buildZip({{"maps/gate.wad", gate}, {"maps/gate.deh", std::vector<uint8_t>(patch.begin(), patch.end())}}));
    tree.writeProgram("bin/gzdoom", RECORDING_GAME);
    tree.writeFile("iwads/doom2.wad", buildWad({}, "IWAD"));
    // Settings, cache, drive and IWADs all point into the tree, so the run neither uses nor
    // changes the user's own.
    PtyTerminal pty(25, 80, tree.path("c/wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.path("c")}, {"RECORD", tree.path("record.txt")},
                     {"DOOMPORT", tree.path("bin/gzdoom")}, {"DOOMWADDIR", tree.path("iwads")},
                     {"XDG_CONFIG_HOME", tree.path("xdg")}, {"XDG_CACHE_HOME", tree.path("cache")}, {"KERDAL_SAVES", ""}},
                    {KERDAL_BINARY});
    // Enter is sent only once the list is drawn, as it acts on the highlighted entry.
    ASSERT_TRUE(pty.waitForText(3, 1, "GATE"));
    EXPECT_EQ(pty.cell(3, 1).foreground, 14); // light cyan, highlighted
    pty.send("\r");
    int status = pty.waitForExit();
    EXPECT_EQ(status, 0);
    // On a failure the top of the screen is printed, where the program may have said why.
    if (status != 0)
        for (int row = 1; row <= 12; ++row) std::printf("%s\n", pty.text(row, 1, 80).c_str());
    std::string archives = tree.path("cache/kerdal/archives");
    std::string wad = unpackedFileIn(archives, "pack.zip", "gate.wad");
    std::string deh = unpackedFileIn(archives, "pack.zip", "gate.deh");
    // An assertion, because with an empty path the checks below would compare nothing useful.
    ASSERT_FALSE(wad.empty() || deh.empty());
    std::string record = readTextFile(tree.path("record.txt"));
    // The record has one bracketed argument to a line, so this one string checks both paths, their
    // options and their order.
    EXPECT_NE(record.find("\n[-file]\n[" + wad + "]\n[-deh]\n[" + deh + "]\n"), std::string::npos) << record;
    EXPECT_EQ(readTextFile(wad), std::string(gate.begin(), gate.end()));
    EXPECT_EQ(readTextFile(deh), patch);
    // Nothing may be unpacked beside the zip.
    EXPECT_FALSE(std::filesystem::exists(tree.path("c/wads/gate.wad")));
}

} // namespace
