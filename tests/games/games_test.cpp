// The rules of the ports and IWADs: what each port plays and takes, what a
// file's needs are called, and where the IWADs are looked for.
#include "games/final_doom_textures.h"
#include "games/iwads.h"
#include "games/source_ports.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

// Pins the rules that match a file's needs to ports and IWADs by calling the functions with plain
// values and comparing their answers. Two suites run from tables: a struct holds one row, the
// TEST_P body judges it, and a new rule is mostly a new row. The other tests spell out single
// answers or walk KNOWN_PORTS and PORT_TO_INSTALL, so entries added to those tables are checked
// without a change here. No test keeps state for another, so they can run in any order.
struct PlaysCase {
    const char* program;
    PortFamily family;
    bool plays;
};

// gtest finds PrintTo through the namespace of its argument, so it has to stay beside PlaysCase;
// without it a failing row would be printed as raw bytes.
void PrintTo(const PlaysCase& c, std::ostream* os) { *os << c.program << " " << familyName(c.family); }

class PortPlays : public testing::TestWithParam<PlaysCase> {};

TEST_P(PortPlays, AsTheTableSays) {
    EXPECT_EQ(portPlays(GetParam().program, GetParam().family), GetParam().plays)
        << GetParam().program << " " << familyName(GetParam().family);
}

// The families are no simple ladder: dsda-doom plays Mbf21 but not Eternity, and eternity the
// reverse. A program the table of ports does not know, such as my-own-port, is taken to play even
// Zdoom.
INSTANTIATE_TEST_SUITE_P(
    Table, PortPlays,
    testing::Values(PlaysCase{"chocolate-doom", PortFamily::Vanilla, true},
                    PlaysCase{"chocolate-doom", PortFamily::LimitRemoving, false},
                    PlaysCase{"crispy-doom", PortFamily::LimitRemoving, true},
                    PlaysCase{"dsda-doom", PortFamily::Mbf21, true}, PlaysCase{"dsda-doom", PortFamily::Eternity, false},
                    PlaysCase{"odamex", PortFamily::Mbf, false}, PlaysCase{"eternity", PortFamily::Eternity, true},
                    PlaysCase{"eternity", PortFamily::Mbf21, false}, PlaysCase{"gzdoom", PortFamily::Zdoom, true},
                    PlaysCase{"gzdoom", PortFamily::Eternity, false},
                    PlaysCase{"my-own-port", PortFamily::Zdoom, true}),
    [](const testing::TestParamInfo<PlaysCase>& info) {
        // The program alone would name two cases alike, which gtest refuses, so the family is
        // added.
        return caseNameOf(std::string(info.param.program) + " " + familyName(info.param.family));
    });

TEST(Ports, OnlyTheBoomLineTakesComplevel) {
    // The masks are compared for equality: a port that plays one family more or less than those up
    // to Mbf21 must not take a complevel.
    for (const KnownPort& port : KNOWN_PORTS)
        EXPECT_EQ(portTakesComplevel(port.program), port.plays == familiesUpTo(PortFamily::Mbf21)) << port.program;
    // An unknown port is trusted to play a file, yet is not given this option.
    EXPECT_FALSE(portTakesComplevel("my-own-port"));
}

TEST(Ports, ThePortToInstallPlaysItsFamily) {
    // The family's number is the index into PORT_TO_INSTALL, so that table has to keep the order
    // of PortFamily.
    for (size_t family = 0; family < PORT_FAMILY_COUNT; ++family) {
        const KnownPort* port = knownPort(PORT_TO_INSTALL[family].program);
        ASSERT_NE(port, nullptr) << PORT_TO_INSTALL[family].program;
        // One shared bit is enough here; the port may play other families too.
        EXPECT_TRUE(port->plays & familyBit(static_cast<PortFamily>(family))) << PORT_TO_INSTALL[family].program;
    }
}

TEST(Ports, TheNeededPhraseNamesTheFamilyAndEscapesTheReason) {
    // An empty reason leaves out the parentheses as well.
    EXPECT_EQ(portNeededPhrase({true, "x", PortFamily::Vanilla, 2, ""}), "a vanilla port");
    EXPECT_EQ(portNeededPhrase({true, "x", PortFamily::Mbf21, 21, "DEHACKED: MBF21 Bits"}),
              "an MBF21-family port (DEHACKED: MBF21 Bits)");
    // The reason can hold a lump's name, so the escape byte comes out as the four visible
    // characters \x1b instead of reaching the terminal.
    EXPECT_EQ(portNeededPhrase({true, "x", PortFamily::Zdoom, -1, "lump \x1b"}), "a ZDoom-family port (lump \\x1b)");
}

TEST(Complevel, OfEachFamilyAndGame) {
    EXPECT_EQ(complevelOf(PortFamily::Vanilla, true), 3);
    EXPECT_EQ(complevelOf(PortFamily::LimitRemoving, false), 2);
    EXPECT_EQ(complevelOf(PortFamily::Boom, true), 9);
    EXPECT_EQ(complevelOf(PortFamily::Mbf, false), 11);
    EXPECT_EQ(complevelOf(PortFamily::Mbf21, false), 21);
    // The ZDoom family has no complevel, which is told by a value of its own rather than by a
    // number a port might accept.
    EXPECT_EQ(complevelOf(PortFamily::Zdoom, false), NO_COMPLEVEL);
}

TEST(IwadPlaces, AreSearchedInThePortsOrder) {
    // The third field is split at its colons: the empty part is dropped and "relative" is kept.
    // Each directory of the last field gives two places, games/doom before doom, but its relative
    // "share" is passed over.
    IwadEnvironment environment{"/games", "/wads", "/a::relative:/b", "/home/p/.local/share", "/opt/share:share"};
    EXPECT_EQ(iwadDirectories(environment),
              (std::vector<std::string>{"/games", "/wads", "/a", "relative", "/b", "/home/p/.local/share/games/doom",
                                        "/opt/share/games/doom", "/opt/share/doom"}));
    // Empty fields add no place, except the last, which falls back to /usr/local/share and
    // /usr/share.
    environment = IwadEnvironment{"/games", "", "", "/data", ""};
    EXPECT_EQ(iwadDirectories(environment),
              (std::vector<std::string>{"/games", "/data/games/doom", "/usr/local/share/games/doom",
                                        "/usr/local/share/doom", "/usr/share/games/doom", "/usr/share/doom"}));
}

} // namespace

namespace {

// Each edition by the lumps that tell it apart, whatever the file's name.
TEST(IwadEditions, AreKnownByWhatTheyHold) {
    auto edition = [](IwadLumps lumps) { return iwadEditionOf(lumps); };
    EXPECT_EQ(edition({.e1m1 = true}), IwadEdition::Shareware);
    EXPECT_EQ(edition({.e1m1 = true, .e2m1 = true}), IwadEdition::Registered);
    EXPECT_EQ(edition({.e1m1 = true, .e2m1 = true, .e4m1 = true}), IwadEdition::Ultimate);
    EXPECT_EQ(edition({.map01 = true}), IwadEdition::Doom2);
    EXPECT_EQ(edition({.map01 = true, .bfgMenu = true}), IwadEdition::Doom2Bfg);
    // The freedoom mark outranks the map lumps, since E1M1 alone would make this Shareware; two
    // lines on, freedm outranks freedoom in turn.
    EXPECT_EQ(edition({.e1m1 = true, .freedoom = true}), IwadEdition::Freedoom1);
    EXPECT_EQ(edition({.map01 = true, .freedoom = true}), IwadEdition::Freedoom2);
    EXPECT_EQ(edition({.map01 = true, .freedoom = true, .freedm = true}), IwadEdition::FreeDm);
    EXPECT_EQ(edition({}), IwadEdition::Unknown);
    // The first flag asks for a DOOM 2 game, the second says that an add-on is to be loaded.
    EXPECT_FALSE(editionPlaysTheGame(IwadEdition::Registered, true, true)) << "no DOOM 2 IWAD";
    EXPECT_FALSE(editionPlaysTheGame(IwadEdition::Shareware, false, true)) << "never for an add-on";
    EXPECT_TRUE(editionPlaysTheGame(IwadEdition::Shareware, false, false));
    EXPECT_TRUE(editionPlaysTheGame(IwadEdition::Unknown, true, true)) << "its name stands";
}

} // namespace

namespace {

// Names carry their kind as a prefix, "texture " or "flat ", and the kind counts: DOKGRIR points
// to tnt.wad only as a texture.
struct FinalDoomCase {
    std::vector<std::string> names;
    const char* iwad; // nullptr for none
};

class FinalDoomTextures : public testing::TestWithParam<FinalDoomCase> {};

TEST_P(FinalDoomTextures, TellTheIwadTheLevelsWant) {
    const FinalDoomIwad* wanted = finalDoomIwadOfTextures(GetParam().names);
    if (GetParam().iwad == nullptr) {
        // The message reads wanted only when the check fails, and then it is not null.
        EXPECT_EQ(wanted, nullptr) << wanted->name;
        return;
    }
    ASSERT_NE(wanted, nullptr);
    EXPECT_STREQ(wanted->name, GetParam().iwad);
}

// With marks of both IWADs the first name does not decide: A-MUD comes before MURAL1 and MURAL2,
// yet the two murals win for tnt.wad.
INSTANTIATE_TEST_SUITE_P(
    Table, FinalDoomTextures,
    testing::Values(FinalDoomCase{{"texture DOKGRIR"}, "tnt.wad"}, FinalDoomCase{{"texture A-BRBRK", "flat FLOOR4_8"}, "plutonia.wad"},
                    FinalDoomCase{{"texture STARTAN3", "flat _NOTHING"}, nullptr},
                    FinalDoomCase{{"flat DOKGRIR"}, nullptr}, // a flat of that name is no texture of TNT's
                    FinalDoomCase{{"texture A-MUD", "texture MURAL1", "texture MURAL2"}, "tnt.wad"},
                    FinalDoomCase{{"A-ROCK", "texture A-MUD", "MURAL1"}, "plutonia.wad"}, FinalDoomCase{{}, nullptr}));

} // namespace
