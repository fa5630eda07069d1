#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

struct AliasCase {
    std::vector<std::string> hostNames;
    std::vector<std::string> expected;
};

class DosNameAssignment : public testing::TestWithParam<AliasCase> {};

TEST_P(DosNameAssignment, GivesEachHostNameItsDosName) {
    EXPECT_EQ(assignDosNames(GetParam().hostNames), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DosNameAssignment,
    testing::Values(
        AliasCase{{"doom2.wad", "E1.WAD", "readme"}, {"DOOM2.WAD", "E1.WAD", "README"}},
        AliasCase{{"My Level Pack.wad"}, {"MYLEVE~1.WAD"}},
        // The upper-case name keeps its own name; the other one is aliased.
        AliasCase{{"doom.wad", "DOOM.WAD"}, {"DOOM~1.WAD", "DOOM.WAD"}},
        AliasCase{{"Doom.wad", "doom.wad"}, {"DOOM.WAD", "DOOM~1.WAD"}},
        // Numbered in bytewise order of the host names, whatever the input order.
        AliasCase{{"longfilename2.wad", "longfilename1.wad"}, {"LONGFI~2.WAD", "LONGFI~1.WAD"}},
        AliasCase{{"a.b.c.wad", ".hidden.wad", "x+y.wad", "trail.", "doom2.wadx", "café.wad"},
                  {"ABC~1.WAD", "HIDDEN~1.WAD", "X_Y~1.WAD", "TRAIL~1", "DOOM2~1.WAD", "CAF_~1.WAD"}},
        // An alias never takes a name that a real 8.3 name holds.
        AliasCase{{"FOO~1.WAD", "f o o.wad"}, {"FOO~1.WAD", "FOO~2.WAD"}},
        // Bases that differ only past the sixth character share the numbers.
        AliasCase{{"MAP000~2.WAD", "map0000001.wad", "map0000011.wad", "map0000012.wad"},
                  {"MAP000~2.WAD", "MAP000~1.WAD", "MAP000~3.WAD", "MAP000~4.WAD"}},
        AliasCase{{"...", "a b"}, {"_~1", "AB~1"}},
        // Names alike in their first 16 bytes or more, and one that ends there.
        AliasCase{{"longfilenamepack-b.wad", "longfilenamepack", "longfilenamepack-a.wad", "longfilenamepac",
                   "longfilenamepack-x"},
                  {"LONGFI~2.WAD", "LONGFI~2", "LONGFI~1.WAD", "LONGFI~1", "LONGFI~3"}}));

TEST(DosNameAssignment, TenthAliasShortensTheBase) {
    std::vector<std::string> names;
    for (int i = 1; i <= 11; ++i) names.push_back("LongFileName" + std::to_string(i + 10) + ".wad");
    std::vector<std::string> dos = assignDosNames(names);
    EXPECT_EQ(dos[0], "LONGFI~1.WAD");
    EXPECT_EQ(dos[8], "LONGFI~9.WAD");
    EXPECT_EQ(dos[9], "LONGF~10.WAD");
    EXPECT_EQ(dos[10], "LONGF~11.WAD");
}

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool matches;
};

class Wildcard : public testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, MatchesAsTheDosSearchDoes) {
    EXPECT_EQ(matchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches)
        << GetParam().name << " against " << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(Patterns, Wildcard,
                         testing::Values(WildcardCase{"DOOM2.WAD", "*.WAD", true},
                                         WildcardCase{"E1.WAD", "*.WAD", true},
                                         WildcardCase{"WAD", "*.WAD", false},
                                         WildcardCase{"E1.WA", "*.WAD", false},
                                         WildcardCase{"DOOMX.WA", "*.WA?", true},
                                         WildcardCase{"A.WAD", "?.WAD", true},
                                         WildcardCase{"AB.WAD", "?.WAD", false},
                                         WildcardCase{"DOOM2.WAD", "*A.WAD", true},
                                         WildcardCase{"FOO", "*", true},
                                         WildcardCase{"FOO.TXT", "*", false},
                                         WildcardCase{"FOO", "*.", true},
                                         WildcardCase{"FOO.W", "*.W", true},
                                         WildcardCase{"FOO.WAD", "*.W", false},
                                         WildcardCase{"doom.wad", "*.WAD", true},
                                         WildcardCase{".", "*.*", true},
                                         WildcardCase{"..", "*.*", true},
                                         WildcardCase{"..", "*.WAD", false},
                                         WildcardCase{"SUB", "*.*", true}));

TEST(ShortNames, ValidityFollowsTheEightThreeRule) {
    EXPECT_TRUE(isValidShortName("doom2.wad"));
    EXPECT_TRUE(isValidShortName("A~1.W-D"));
    EXPECT_TRUE(isValidShortName("README"));
    EXPECT_FALSE(isValidShortName("toolongname.wad"));
    EXPECT_FALSE(isValidShortName("a.wadx"));
    EXPECT_FALSE(isValidShortName("a.b.c"));
    EXPECT_FALSE(isValidShortName("my file.wad"));
    EXPECT_FALSE(isValidShortName(".hidden"));
    EXPECT_FALSE(isValidShortName("trail."));
    EXPECT_FALSE(isValidShortName("x+y.wad"));
}

TEST(AliasLead, IsTheFirstCharacterOfTheBasis) {
    for (const char* name : {"doom2.wad", "My Level.wad", " .. x.y", "...", "..wad", ".hidden", "\xc3\xa9t\xc3\xa9.wad",
                             "+plus", "a.b.c", " ", "~1", "\x80x"})
        EXPECT_EQ(aliasLead(name), aliasBasis(name).base[0]) << name;
}
