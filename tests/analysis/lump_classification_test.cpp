/*
 * Checks how a lump name is turned into findings (new graphic, sound, music, demo) and into flags
 * for the games it leaves possible. Each row of the case table is classified twice, as a C string
 * through classifyLumpName and as a raw directory field through lumpNameValue and
 * classifyLumpNameValue, and both results must match the same row. Findings and game flags go in
 * by reference and gather evidence from call to call, so a check starts with new ones. Further
 * tests pin the sizes of the rule tables, classify names of both games in either order, and
 * compare the packed numbers of names with odd bytes.
 */
#include "analysis/lump_classification.h"
#include "analysis/lump_tables.h"

#include <cstring>
#include "case_names.h"
#include <gtest/gtest.h>

namespace {

struct ClassCase {
    const char* name;
    // Compared as a whole string with what flagsOf builds, so the letters must stand in the order
    // G, S, M, D; an empty string means the name sets none of the four.
    const char* flags; // G graphic, S sound, M music, D demo
    uint8_t doom1;
    uint8_t doom2;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClassCase; a failing case then prints its quoted name instead of the struct's bytes.
void PrintTo(const ClassCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.name)); }

constexpr uint8_t Y = GAME_POSSIBLE;
constexpr uint8_t N = GAME_RULED_OUT;

std::string flagsOf(const WadFindings& findings) {
    std::string flags;
    if (findings.newGraphic) flags += 'G';
    if (findings.newSoundFx) flags += 'S';
    if (findings.newMusic) flags += 'M';
    if (findings.newDemo) flags += 'D';
    return flags;
}

class Classification : public testing::TestWithParam<ClassCase> {};

TEST_P(Classification, FirstMatchingTableDecides) {
    char name[9] = {};
    // At most 8 bytes are copied into a zeroed array of 9, so a full-length name such as DSPISTOL
    // still ends in a zero.
    std::strncpy(name, GetParam().name, 8);
    WadFindings findings{};
    GameFlags games;
    classifyLumpName(name, findings, games);
    EXPECT_EQ(flagsOf(findings), GetParam().flags) << GetParam().name;
    EXPECT_EQ(games.doom1Possible, GetParam().doom1) << GetParam().name;
    EXPECT_EQ(games.doom2Possible, GetParam().doom2) << GetParam().name;
    // The walk classifies the directory's raw 8-byte field, whose bytes
    // after the name's end may be anything.
    char field[9] = "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f";
    size_t length = std::strlen(name);
    std::memcpy(field, name, length);
    // A name of 8 characters fills the field and has no terminator. A shorter one gets a single
    // zero with the 0x7f bytes left behind it: DS becomes 'D', 'S', 0 and five times 0x7f.
    if (length < 8) field[length] = '\0';
    WadFindings fromField{};
    GameFlags fieldGames;
    classifyLumpNameValue(lumpNameValue(std::string_view(field, 8)), fromField, fieldGames);
    EXPECT_EQ(flagsOf(fromField), GetParam().flags) << GetParam().name;
    EXPECT_EQ(fieldGames.doom1Possible, GetParam().doom1) << GetParam().name;
    EXPECT_EQ(fieldGames.doom2Possible, GetParam().doom2) << GetParam().name;
}

// Many rows are near misses of each other: COMP01_1 speaks for DOOM 1 but COMP01_9 matches
// nothing, HELP and HELP1 point to different games, and texture1 shows that lower case does not
// match. Rows with no flags expect Y for both games, so a name without a match rules out neither.
INSTANTIATE_TEST_SUITE_P(
    Names, Classification,
    testing::Values(ClassCase{"DSPISTOL", "S", Y, Y}, ClassCase{"DS", "S", Y, Y}, ClassCase{"DPDSHTGN", "S", N, Y},
                    ClassCase{"DSDSHTGN", "S", N, Y}, ClassCase{"DSRADIO", "S", N, Y},
                    // DS and DP stop the classification before the graphic tables.
                    ClassCase{"DSSKULL", "S", Y, Y}, ClassCase{"D_INTER", "M", Y, N}, ClassCase{"D_IN_CIT", "M", N, Y},
                    ClassCase{"D_E1M1", "M", Y, N}, ClassCase{"D_EVIL", "M", N, Y}, ClassCase{"D_RUNNIN", "M", N, Y},
                    ClassCase{"D_XYZ", "", Y, Y}, ClassCase{"DEMO1", "D", Y, Y}, ClassCase{"DEM1_1", "G", Y, Y},
                    ClassCase{"DEM", "", Y, Y}, ClassCase{"COMP01", "G", Y, Y}, ClassCase{"COMP01_1", "G", Y, N},
                    ClassCase{"COMP01_9", "", Y, Y}, ClassCase{"HELP", "G", N, Y}, ClassCase{"HELP1", "G", Y, N},
                    ClassCase{"HELP3", "", Y, Y}, ClassCase{"BOSSBACK", "G", N, Y}, ClassCase{"BOSSA1", "G", Y, Y},
                    ClassCase{"TEXTURE1", "G", Y, Y}, ClassCase{"PNAMES", "G", Y, Y}, ClassCase{"COLORMAP", "G", Y, Y},
                    ClassCase{"TITLEPIC", "G", Y, Y}, ClassCase{"CREDIT", "G", Y, Y}, ClassCase{"TEXTURE2", "G", Y, N},
                    ClassCase{"SKY1", "G", Y, N}, ClassCase{"INTERPIC", "G", N, Y}, ClassCase{"RSKY1", "G", N, Y},
                    ClassCase{"texture1", "", Y, Y}, ClassCase{"WIA00000", "G", Y, N}, ClassCase{"WIBP1", "G", Y, Y},
                    ClassCase{"E1M1", "", Y, Y}, ClassCase{"MAP01", "", Y, Y}, ClassCase{"THINGS", "", Y, Y}),
    NamedBy<&ClassCase::name>{});

// The totals catch a row lost or added by accident; a deliberate change to a table has to change
// these numbers with it.
TEST(LumpTables, HoldTheRowsOfBothGames) {
    EXPECT_EQ(SOUND_PREFIXES.count + DOOM2_SOUND_PREFIXES.count + DOOM1_MUSIC_PREFIXES.count +
                  DOOM2_MUSIC_PREFIXES.count + DEMO_PREFIXES.count + SHARED_GRAPHIC_NAMES.count +
                  DOOM1_GRAPHIC_NAMES.count + DOOM2_GRAPHIC_NAMES.count,
              381u);
    EXPECT_EQ(SHARED_GRAPHIC_NAMES.count, 249u);
    size_t exactRows = 0;
    for (const LumpTable* table : {&SHARED_GRAPHIC_NAMES, &DOOM2_GRAPHIC_NAMES})
        for (size_t i = 0; i < table->count; ++i) exactRows += table->rules[i].exact;
    EXPECT_EQ(exactRows, 2u);
}

// Flags only ever rise or fall one way, so the order of names does not matter.
TEST(Classification, EvidenceForBothGamesRulesOutBoth) {
    // SKY1 alone rules out DOOM 2 and INTERPIC alone rules out DOOM 1. TEXTURE1, which fits both
    // games, comes last to show that a shared name does not make a game possible again.
    for (auto order : {std::pair{"SKY1", "INTERPIC"}, std::pair{"INTERPIC", "SKY1"}}) {
        WadFindings findings{};
        GameFlags games;
        classifyLumpName(order.first, findings, games);
        classifyLumpName(order.second, findings, games);
        classifyLumpName("TEXTURE1", findings, games);
        EXPECT_EQ(games.doom1Possible, GAME_RULED_OUT);
        EXPECT_EQ(games.doom2Possible, GAME_RULED_OUT);
        // Three graphic names were classified and the value is still 1: it is a flag, not a count.
        EXPECT_EQ(findings.newGraphic, 1);
    }
}

using namespace std::string_view_literals;

struct NameValueCase {
    const char* what;
    std::string_view name; // 8 bytes: a directory entry's field, read whole; fewer: a name
    // The first character is the lowest byte: DS is 0x44, 0x53 and so gives 0x5344.
    uint64_t value;
};

void PrintTo(const NameValueCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

class NameValue : public testing::TestWithParam<NameValueCase> {};

TEST_P(NameValue, IsTheBytesUpToTheFirstZeroOrTheEighth) {
    EXPECT_EQ(lumpNameValue(GetParam().name), GetParam().value) << GetParam().what;
}

// The sv suffix keeps the bytes after a zero, which a plain literal would lose on conversion. The
// split literal before "BC" stops the compiler from taking B and C as further digits of \x01.
// Bytes of 0x01 beside a zero matter because the common whole-word search for a zero byte can mark
// a 0x01 just above it through a borrow.
INSTANTIATE_TEST_SUITE_P(
    EdgeNames, NameValue,
    testing::Values(NameValueCase{"empty", "", 0},
                    NameValueCase{"two characters", "DS", 0x5344},
                    NameValueCase{"eight characters, a ninth never read", "TEXTURE1X"sv, 0x3145525554584554u},
                    NameValueCase{"a field with a zero inside ends there", "AB\0CDEFG"sv, 0x4241},
                    NameValueCase{"a field of a short name", "DS\0\0\0\0\0\0"sv, 0x5344},
                    NameValueCase{"a name with a zero inside ends there", "AB\0CD"sv, 0x4241},
                    NameValueCase{"high bytes keep their value", "\xff\x80\0\xff\xff\xff\xff\xff"sv, 0x80ff},
                    NameValueCase{"a field that begins with zero", "\0ABCDEFG"sv, 0},
                    NameValueCase{"a one after the first zero", "A\0\x01\x01\0\x01" "BC"sv, 0x41},
                    NameValueCase{"a one before the first zero", "\x01\x01\0ABCDE"sv, 0x0101},
                    NameValueCase{"lower case is not folded", "map01"sv, 0x31307061'6du}),
    NamedBy<&NameValueCase::what>{});

} // namespace
