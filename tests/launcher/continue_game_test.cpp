// Continue: the newest save of a file's save directory on the level
// screen's first row, loaded by C, F6 or Enter on it in a port that reads
// it; saves that cannot be continued are refused with the reason.
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"
#include "zip_fixture.h"

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// Plays whole runs of Kerdal by scripted keys and checks the screen, the refusal or the command
// that would replace it. SetUp builds a tree with a WAD of two levels, a port and an IWAD, and a
// first start makes the save directory. Tests then put made-up saves there with chosen ages and
// run again; each run begins afresh, so its script starts from the file list. Most tests swap or
// add ports, as the save's format, the installed ports and the IWAD together decide whether it can
// be loaded.
const ScriptStep F3 = extendedKey(SCAN_F3);
const ScriptStep F6 = extendedKey(SCAN_F6);
const ScriptStep UP = extendedKey(SCAN_UP);
const ScriptStep ENTER = key(KEY_ENTER_CODE);

using Arguments = std::vector<std::string>;

// A vanilla save's start: the description, "version 109", skill, episode, map.
std::string vanillaSave(const std::string& description, int map) {
    // A longer description is cut and a shorter one padded with NULs, so the version starts at
    // byte 24 and the skill at byte 40. The stored skill 2 is skill 3.
    std::string bytes = description.substr(0, 24);
    bytes.resize(24, '\0');
    std::string version = "version 109";
    version.resize(16, '\0');
    return bytes + version + std::string{'\x02', '\x01', static_cast<char>(map), '\x01'} + std::string(20, '\0');
}

// Two bytes stand between the version and the skill here, and the map is fixed at 3, so rows show
// MAP03 although GATE.WAD has no such level. The IWAD's path starts at byte 53, after 24 + 16 + 5
// + 8 bytes. The last NUL is built by count, as a "\0" literal would append nothing.
std::string woofSave(const std::string& description, const std::string& iwad) {
    std::string bytes = description;
    bytes.resize(24, '\0');
    std::string version = "Woof 6.0.0";
    version.resize(16, '\0');
    return bytes + version + std::string{'\xdd', '\0', '\x02', '\x01', '\x03'} + std::string(8, '\x07') + iwad +
           "\n/w/GATE.WAD\n" + std::string(1, '\0');
}

class Continue : public testing::Test {
  protected:
    TempTree tree;
    std::string saves; // the save directory of GATE.WAD, once a first start has made it
    // PATH holds only the tree's bin, so ports installed on the machine are not found. The Enter
    // run must come before the loop, which takes the directory that start made; if it made none
    // inside, saves stays empty.
    void SetUp() override {
        std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
        appendLumps(lumps, levelLumps("MAP02", {{THING_PLAYER1}}));
        tree.writeFile("c/wads/GATE.WAD", buildWad(lumps));
        tree.writeProgram("bin/chocolate-doom");
        tree.writeFile("iwads/doom2.wad", "IWAD");
        setenv("PATH", tree.path("bin").c_str(), 1);
        setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
        run({ENTER});
        for (const auto& entry : fs::directory_iterator(tree.path("saves"))) saves = entry.path().string();
    }
    // The order matters: KERDAL_SAVES is set after resetTestRun, which would otherwise leave saves
    // off. DOOMPORT is cleared so that a port named outside cannot steer the choice.
    RunOutcome run(const std::vector<ScriptStep>& script) {
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun(); // which turns saves off
        setenv("KERDAL_SAVES", tree.path("saves").c_str(), 1);
        unsetenv("DOOMPORT");
        setScript(script);
        return runUntilEnd([] { runKerdal(testState()); });
    }
    // A save file in the directory, written so many seconds ago.
    void save(const std::string& name, const std::string& bytes, int secondsAgo) {
        std::string path = saves + "/" + name;
        // writeFile takes a path below the tree's root, so the root and its slash are cut off.
        tree.writeFile(path.substr(tree.root.size() + 1), bytes);
        struct utimbuf times {};
        // Set after the write, which would put the time back to now. Age decides which save is
        // newest.
        times.actime = times.modtime = time(nullptr) - secondsAgo;
        utime(path.c_str(), &times);
    }
};

TEST_F(Continue, TheNewestSaveIsTheFirstRowAndCLoadsItInItsPort) {
    ASSERT_FALSE(saves.empty()) << "the first start made the save directory";
    EXPECT_EQ(saves.rfind(tree.path("saves/GATE-"), 0), 0u) << saves;
    // Slot 3 is older than slot 0, so neither the number nor the order of writing follows age. The
    // newest is 100 seconds old, shown as 1 minute, rounded down.
    save("doomsav0.dsg", vanillaSave("OLDER", 1), 7200);
    save("doomsav3.dsg", vanillaSave("BLUE KEY \x1b[2J", 2), 172800);
    save("doomsav5.dsg", vanillaSave("NEAR THE EXIT", 2), 100);
    run({F3});
    // The Enter text takes two rows here, as it names the save directory.
    EXPECT_EQ(screenText(8, 1, 60), "Continue: \"NEAR THE EXIT\" MAP02, saved 1 minute ago (slot 5)");
    EXPECT_EQ(screenColors(8, 1, 2), "33") << "cyan while the cursor is on the first level";
    EXPECT_EQ(screenText(9, 1, 5), "MAP01");
    EXPECT_EQ(colorAt(9, 1), TextColor::LightGrey) << "the cursor starts on the first level";
    EXPECT_EQ(screenText(25, 1, 59), "1-5 skill  P port  I IWAD  C continue  Enter play  Esc back");
    EXPECT_EQ(screenText(25, 68, 12), "level 1 of 2");
    run({F3, UP});
    EXPECT_EQ(screenColors(8, 1, 2), "BB");
    EXPECT_EQ(screenText(25, 72, 8), "continue");
    RunOutcome outcome = run({F3, key('c')});
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << refusalShown();
    EXPECT_EQ(outcome.command.program, tree.path("bin/chocolate-doom"));
    // The first argument is the program itself, so it is left out of the comparison.
    EXPECT_EQ(Arguments(outcome.command.arguments.begin() + 1, outcome.command.arguments.end()),
              (Arguments{"-iwad", tree.path("iwads/doom2.wad"), "-savedir", saves, "-file", tree.path("c/wads/GATE.WAD"),
                         "-loadgame", "5"}));
    // Enter on the row, and F6 from the list, do the same.
    EXPECT_EQ(run({F3, UP, ENTER}).command.arguments, outcome.command.arguments);
    EXPECT_EQ(run({F6}).command.arguments, outcome.command.arguments);
}

TEST_F(Continue, ASaveThatCannotBeContinuedIsListedAndRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* refusal;
    };
    // The first two saves both need woof, which is not installed, yet the first is refused for its
    // IWAD: that is checked before the port. In the second, DOOM2.WAD matches doom2.wad whatever
    // its case and folder, so the missing port is the reason left. The third ends at byte 30,
    // inside the version.
    const Case cases[] = {
        {"woofsav1.dsg", woofSave("FREEDOOM RUN", "/usr/share/games/doom/freedoom2.wad"),
         "woofsav1.dsg cannot be continued: it is a save of freedoom2.wad, and the game starts with doom2.wad"},
        {"woofsav2.dsg", woofSave("WOOF RUN", "/iwads/DOOM2.WAD"),
         "woofsav2.dsg cannot be continued: woof loads it, and it is not installed"},
        {"doomsav4.dsg", vanillaSave("CUT", 1).substr(0, 30), "doomsav4.dsg cannot be continued: it is cut short"},
    };
    // Earlier saves stay in the directory, so each new one is a second younger, 100, 99, then 98,
    // to be the newest.
    int ago = 100;
    for (const Case& c : cases) {
        save(c.name, c.bytes, ago--);
        run({F3});
        EXPECT_EQ(screenText(8, 1, 10), "Continue: ") << c.name;
        RunOutcome outcome = run({F3, key('c')});
        EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded) << c.name;
        EXPECT_EQ(refusalShown(), c.refusal);
    }
}

// A .zds that is no zip, holds no information, or holds a huge one.
TEST_F(Continue, AZdoomSaveThatLiesIsRefusedWithTheReason) {
    // Leaves gzdoom as the one port, so a refusal comes from the save and not from a missing
    // program.
    fs::remove(tree.path("bin/chocolate-doom"));
    tree.writeProgram("bin/gzdoom");
    std::string hugeInfo(100 * 1024, ' ');
    std::vector<uint8_t> huge = buildZip({{"info.json", std::vector<uint8_t>(hugeInfo.begin(), hugeInfo.end())}});
    std::vector<uint8_t> noInfo = buildZip({{"globals.json", std::vector<uint8_t>(8, ' ')}});
    const std::pair<std::string, std::string> cases[] = {
        {std::string(300, 'z'), "save1.zds cannot be continued: it is no save the ZDoom family reads: "},
        {std::string(noInfo.begin(), noInfo.end()), "save1.zds cannot be continued: it holds no information on the game saved"},
        {std::string(huge.begin(), huge.end()), "save1.zds cannot be continued: it holds no information on the game saved"},
    };
    for (const auto& [bytes, refusal] : cases) {
        save("save1.zds", bytes, 10);
        RunOutcome outcome = run({F6});
        EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded);
        // Compared as a prefix, since the first reason goes on after its colon.
        EXPECT_EQ(refusalShown().rfind(refusal, 0), 0u) << refusalShown();
    }
}

TEST_F(Continue, ManySavesAndOddDescriptionsNeitherStopNorReachTheScreenRaw) {
    for (int i = 0; i < 2000; ++i) tree.writeFile(saves.substr(tree.root.size() + 1) + "/junk" + std::to_string(i), "");
    // The 40 saves are over an hour old, so the one in slot 77 must be found among them and the
    // junk. Its escape and bell bytes must show as text, or a terminal would act on them.
    for (int slot = 0; slot < 40; ++slot) save("doomsav" + std::to_string(slot) + ".dsg", vanillaSave("OLD", 1), 5000 + slot);
    save("doomsav77.dsg", vanillaSave("A\x1b[2J\x07", 2), 10);
    run({F3});
    EXPECT_EQ(screenText(8, 1, 56), "Continue: \"A\\x1b[2J\\x07\" MAP02, saved just now (slot 77)");
}

// dsda-doom keeps its saves itself, below its data directory, for the IWAD
// and the files loaded.
TEST_F(Continue, ASaveDsdaDoomKeptItselfIsContinuedInDsdaDoom) {
    fs::remove(tree.path("bin/chocolate-doom"));
    tree.writeProgram("bin/dsda-doom");
    setenv("DOOMDATADIR", tree.path("dsda").c_str(), 1);
    // The length 36 is needed because of the NULs: 24 bytes of description, then 12 up to where
    // the paths begin.
    std::string header("MAP02 NEAR THE END\0\0\0\0\0\0\x01\0\0\0\x02\x2f\x7e\x89\x9b\x82\x52\x7c", 36);
    // The folders are the IWAD's and the WAD's names in lower case without extensions; slot 2
    // comes from the file name.
    tree.writeFile("dsda/dsda_doom_data/doom2/gate/dsda-doom-savegame2.dsg", header + "/i/DOOM2.WAD\n/w/GATE.WAD\n");
    run({F3});
    // No level follows the description, as this header yields none; MAP02 here is part of the
    // description.
    EXPECT_EQ(screenText(7, 1, 55), "Continue: \"MAP02 NEAR THE END\", saved just now (slot 2)") << screenRow(7);
    RunOutcome outcome = run({F3, key('c')});
    // Cleared before the ASSERT, which leaves the test when it fails and would let the variable
    // reach later tests.
    unsetenv("DOOMDATADIR");
    ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << refusalShown();
    EXPECT_EQ(outcome.command.program, tree.path("bin/dsda-doom"));
    EXPECT_EQ(Arguments(outcome.command.arguments.begin() + 1, outcome.command.arguments.end()),
              (Arguments{"-iwad", tree.path("iwads/doom2.wad"), "-file", tree.path("c/wads/GATE.WAD"), "-loadgame", "2"}))
        << "no -complevel: the save has its own";
}

// Each port of the table loads its own saves from the file's save
// directory, given as its save option, with -loadgame.
TEST_F(Continue, EachPortLoadsItsOwnSavesFromTheSaveDirectory) {
    struct Case {
        const char* port;
        const char* saveOption;
        const char* file;
        std::string bytes;
        const char* loaded; // the word after -loadgame, or empty for the save's path
        const char* row;
    };
    // The quotes around boss are escaped for JSON and must show on the row as plain quotes.
    std::string info = R"({"Software": "GZDoom 4.14.2", "Title": "Before the \"boss\"", "Current Map": "MAP02",
                          "Game WAD": "doom2.wad", "Map WAD": "GATE.WAD"})";
    std::vector<uint8_t> zdoom = buildZip({{"info.json", std::vector<uint8_t>(info.begin(), info.end())}});
    const Case cases[] = {
        {"crispy-doom", "-savedir", "doomsav2.dsg", vanillaSave("CRISPY", 2), "2", "Continue: \"CRISPY\" MAP02"},
        {"woof", "-save", "woofsav4.dsg", woofSave("WOOF", "/usr/share/games/doom/doom2.wad"), "4",
         "Continue: \"WOOF\" MAP03"},
        {"nugget-doom", "-save", "nuggsav6.dsg", woofSave("NUGGET", "/i/doom2.wad"), "6", "Continue: \"NUGGET\" MAP03"},
        {"gzdoom", "-savedir", "save01.zds", std::string(zdoom.begin(), zdoom.end()), "",
         "Continue: \"Before the \"boss\"\" MAP02"},
    };
    // From here each round installs one port with one save and removes both at its end, so no
    // other port or save can be picked.
    fs::remove(tree.path("bin/chocolate-doom"));
    for (const Case& c : cases) {
        tree.writeProgram(std::string("bin/") + c.port);
        save(c.file, c.bytes, 10);
        run({F3});
        EXPECT_EQ(screenText(8, 1, static_cast<int>(std::string(c.row).size())), c.row) << c.port << ": " << screenRow(8);
        RunOutcome outcome = run({F6});
        ASSERT_EQ(outcome.end, RunOutcome::End::Replaced) << c.port << ": " << refusalShown();
        const Arguments& words = outcome.command.arguments;
        EXPECT_EQ(words.front(), tree.path(std::string("bin/") + c.port));
        // The load words come last: a slot number, or the save's full path where the case gives no
        // number.
        EXPECT_EQ(Arguments(words.end() - 2, words.end()),
                  (Arguments{"-loadgame", *c.loaded != '\0' ? c.loaded : saves + "/" + c.file}))
            << c.port;
        auto option = std::find(words.begin(), words.end(), c.saveOption);
        // Must hold before the word after the option is read.
        ASSERT_NE(option, words.end()) << c.port;
        EXPECT_EQ(*(option + 1), saves) << c.port;
        fs::remove(tree.path(std::string("bin/") + c.port));
        fs::remove(saves + "/" + c.file);
    }
}

TEST_F(Continue, NothingToContinueIsSaid) {
    RunOutcome outcome = run({F6});
    EXPECT_EQ(outcome.end, RunOutcome::End::ScriptEnded);
    EXPECT_EQ(refusalShown(), "nothing to continue: no save in " + saves);
    run({F3});
    // Row 8 is where the Continue row stood in the tests above; without a save the first level
    // takes it.
    EXPECT_EQ(screenText(8, 1, 5), "MAP01") << "no Continue row without a save";
}

} // namespace
