// Save files as the ports write them: the names of their slots, and the
// headers of saves made by chocolate-doom 3.0, crispy-doom 5.12 and woof
// 10.5.1 on MAP02 at skill 3 ("KERDAL SAVE" typed as the description).
#include "games/save_files.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

// Checks how a save is recognised by its name and what is then read from its first bytes. The
// constants are given with their lengths, since a NUL inside would end a plain literal. In the
// table test saveNameOf picks the port's format, and readSaveHeader reads the bytes by it. A
// description fills 24 bytes and a version 16, so the vanilla skill, episode and map are bytes 40
// to 42. The last test covers slots, save directories and the words that load a game.
const std::string CHOCOLATE_SAVE("\x4b\x45\x52\x44\x41\x4c\x20\x53\x41\x56\x45\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                 "\x00\x00\x76\x65\x72\x73\x69\x6f\x6e\x20\x31\x30\x39\x00\x00\x00\x00\x00\x02\x01\x02\x01"
                                 "\x00\x00\x00\x00",
                                 48);
// The 13 characters of "MAP02 (EXIT2)" leave ten for what was typed, as byte 23 is a NUL, so the
// table expects "KERDAL SAV" without its last letter.
const std::string CRISPY_SAVE("\x4d\x41\x50\x30\x32\x20\x28\x45\x58\x49\x54\x32\x29\x4b\x45\x52\x44\x41\x4c\x20\x53\x41"
                              "\x56\x00\x76\x65\x72\x73\x69\x6f\x6e\x20\x31\x30\x39\x00\x00\x00\x00\x00\x02\x01\x02\x01"
                              "\x00\x00\x00\x00",
                              48);
// Skill, episode and map are bytes 42 to 44 here, two later than in the vanilla layout. The length
// 108 takes in the literal's own closing NUL.
const std::string WOOF_SAVE("\x4d\x41\x50\x30\x32\x20\x28\x45\x58\x49\x54\x32\x29\x4b\x45\x52\x44\x41\x4c\x20\x53\x41\x56"
                            "\x00\x57\x6f\x6f\x66\x20\x36\x2e\x30\x2e\x30\x00\x00\x00\x00\x00\x00\xdd\x00\x02\x01\x02\x62"
                            "\x68\x01\x00\x00\x00\x00\x00/usr/share/games/doom/freedoom2.wad\n/tmp/ls/exit2.wad\n",
                            108);

// dsda-doom 0.25.6 keeps its own: the description, a version, a checksum
// holding a "/" of its own, then the WADs.
const std::string DSDA_SAVE("\x4d\x41\x50\x30\x32\x4b\x45\x52\x44\x41\x4c\x20\x53\x41\x56\x45\x00\x00\x00\x00\x00\x00"
                            "\x00\x00\x01\x00\x00\x00\x02\x2f\x7e\x89\x9b\x82\x52\x7c/usr/share/games/doom/freedoom2.wad\n"
                            "/usr/share/games/doom/freedoom2.gwa\n",
                            108);

struct HeaderCase {
    const char* what;
    const char* fileName;
    std::string bytes;
    bool doom1;
    const char* description;
    const char* level;
    // Counted from one, so a stored 2 is skill 3; 0 where the header yields none.
    int skill;
    const char* iwad;
    const char* problem;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

class SaveHeaderOf : public testing::TestWithParam<HeaderCase> {};

TEST_P(SaveHeaderOf, SaysWhatTheSaveIs) {
    const HeaderCase& c = GetParam();
    int slot = -2;
    const SaveName* name = saveNameOf(c.fileName, slot);
    ASSERT_NE(name, nullptr);
    SaveHeader header = readSaveHeader(*name, c.bytes, c.doom1);
    EXPECT_EQ(header.description, c.description);
    EXPECT_EQ(header.level, c.level);
    EXPECT_EQ(header.skill, c.skill);
    EXPECT_EQ(header.iwad, c.iwad);
    EXPECT_EQ(header.problem, c.problem);
}

// The broken rows show how far reading gets. A cut save yields nothing, even at 41 bytes, where
// description and version are whole. A wrong version still yields the description, and the 24 x's
// fill their field with no NUL to end it. The last row puts episode 2 and map 5 after the skill:
// the skill is kept, the level refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveHeaderOf,
    testing::Values(
        HeaderCase{"chocolate doom", "doomsav0.dsg", CHOCOLATE_SAVE, false, "KERDAL SAVE", "MAP02", 3, "", ""},
        HeaderCase{"crispy doom", "doomsav0.dsg", CRISPY_SAVE, false, "MAP02 (EXIT2)KERDAL SAV", "MAP02", 3, "", ""},
        HeaderCase{"woof", "woofsav0.dsg", WOOF_SAVE, false, "MAP02 (EXIT2)KERDAL SAV", "MAP02", 3, "freedoom2.wad", ""},
        HeaderCase{"dsda doom", "dsda-doom-savegame0.dsg", DSDA_SAVE, false, "MAP02KERDAL SAVE", "", 0, "freedoom2.wad", ""},
        HeaderCase{"dsda doom cut short", "dsda-doom-savegame0.dsg", DSDA_SAVE.substr(0, 30), false, "", "", 0, "",
                   "it is cut short"},
        HeaderCase{"doom save of episode one", "DOOMSAV5.DSG", CHOCOLATE_SAVE, true, "KERDAL SAVE", "E1M2", 3, "", ""},
        HeaderCase{"cut short", "doomsav1.dsg", CHOCOLATE_SAVE.substr(0, 41), false, "", "", 0, "", "it is cut short"},
        HeaderCase{"unknown version", "doomsav1.dsg", std::string(24, 'x') + "version 666" + std::string(20, '\0'), false,
                   "xxxxxxxxxxxxxxxxxxxxxxxx", "", 0, "", "its version is not one its port writes"},
        HeaderCase{"not a woof save", "woofsav1.dsg", CHOCOLATE_SAVE, false, "KERDAL SAVE", "", 0, "",
                   "its version is not one its port writes"},
        HeaderCase{"episode two in doom 2", "doomsav2.dsg", CHOCOLATE_SAVE.substr(0, 41) + "\x02\x05" + "\x00\x00", false,
                   "KERDAL SAVE", "", 3, "", "it is no save of DOOM 2"}),
    NamedBy<&HeaderCase::what>{});

TEST(SaveNames, AreKnownByTheirPortsPrefixesAndSlots) {
    // Neither a slot nor the -1 given for a name without one, so a slot left unset would show.
    int slot = -2;
    EXPECT_EQ(saveNameOf("doomsav3.dsg", slot)->format, SaveFormat::Vanilla);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(saveNameOf("woofsav12.dsg", slot)->format, SaveFormat::Woof);
    EXPECT_EQ(slot, 12);
    EXPECT_STREQ(saveNameOf("nuggsav0.dsg", slot)->ports[0], "nugget-doom");
    EXPECT_EQ(saveNameOf("Autosave 3.zds", slot)->format, SaveFormat::Zdoom);
    EXPECT_EQ(slot, -1);
    // In turn: no digits, a letter, three digits, a foreign name, nothing before the extension, a
    // tail after it.
    for (const char* other : {"doomsav.dsg", "doomsavx.dsg", "doomsav123.dsg", "savegame.txt", ".zds", "doomsav1.dsg~"})
        EXPECT_EQ(saveNameOf(other, slot), nullptr) << other;
    EXPECT_EQ(saveNameOf("dsda-doom-savegame7.dsg", slot)->format, SaveFormat::Dsda);
    EXPECT_EQ(slot, 7);
    // The IWAD and each WAD become lower-case folder names without their extensions, in the order
    // given; music.zip adds none.
    EXPECT_EQ(dsdaSaveDirectory("/h/.dsda-doom", "/i/FreeDoom2.WAD", {"/w/Scythe.wad", "/w/music.zip", "/w/x.WAD"}),
              "/h/.dsda-doom/dsda_doom_data/freedoom2/scythe/x");
    // A slot is loaded by its number; with -1 the path is given instead.
    EXPECT_EQ(loadGameWords(3, "/s/doomsav3.dsg"), (std::vector<std::string>{"-loadgame", "3"}));
    EXPECT_EQ(loadGameWords(-1, "/s/a.zds"), (std::vector<std::string>{"-loadgame", "/s/a.zds"}));
}

} // namespace
