/*
 * Checks how host file names become DOS 8.3 names, how DOS wildcards match them and which names
 * count as valid. Whole directories are handed to assignDosNames at once, because the alias of one
 * name depends on its neighbours. The order in which aliases are numbered has a test of its own
 * through bytewiseOrder, and assignDosNamesBeside is tested with names that are already taken.
 * Results are compared by position, so the DOS name at index i belongs to the host name at index
 * i.
 */
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include "case_names.h"
#include <gtest/gtest.h>

// One directory: expected[i] is the DOS name of hostNames[i], so both lists have the same length
// and the input order is part of the case.
struct AliasCase {
    std::vector<std::string> hostNames;
    std::vector<std::string> expected;
};

class DosNameAssignment : public testing::TestWithParam<AliasCase> {};

TEST_P(DosNameAssignment, GivesEachHostNameItsDosName) {
    EXPECT_EQ(assignDosNames(GetParam().hostNames), GetParam().expected);
}

// Numbers count up separately for each pair of base and extension: in the last case
// longfilenamepac, longfilenamepack and longfilenamepack-x take LONGFI~1 to LONGFI~3, while the
// two .wad names take LONGFI~1.WAD and LONGFI~2.WAD. A name that loses or swaps characters is
// numbered even when nothing clashes, as x+y.wad gives X_Y~1.WAD. The two bytes of é become one
// underscore, and a name made of dots alone falls back to an underscore.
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
                  {"LONGFI~2.WAD", "LONGFI~2", "LONGFI~1.WAD", "LONGFI~1", "LONGFI~3"}}),
    [](const testing::TestParamInfo<AliasCase>& info) {
        // GoogleTest needs a unique name for each case; the index provides that even where two
        // lists of host names differ only in case.
        return "Case" + std::to_string(info.index) + "_" + caseNameOf(joinedWords(info.param.hostNames));
    });

// Few names are sorted by comparison, many by their bytes in passes of
// one byte, and more in passes of two: all give the order of a stable sort of the strings themselves, names
// alike in their first 16 bytes and equal names included.
TEST(BytewiseOrder, IsTheStableOrderOfTheNamesBytes) {
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    const std::string shared = "a-long-shared-prefix-";
    // 511 and 512, and 65535 and 65536, test both sides of a size step; 0 and 1 leave nothing to
    // sort.
    for (size_t count : {0, 1, 2, 100, 511, 512, 3000, 65535, 65536}) {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i) {
            std::string name = next() % 4 == 0 ? shared : std::string();
            // About half the characters are a, b or c, so that short names often repeat and ties
            // occur. The others may be any byte, zero and values above 127 included, which shows
            // up a comparison of signed characters or one that stops at a zero.
            for (uint32_t length = next() % 20; length > 0; --length) name += static_cast<char>(next() % 2 ? 'a' + next() % 3 : next() % 256);
            names.push_back(name);
        }
        std::vector<size_t> expected(count);
        for (size_t i = 0; i < count; ++i) expected[i] = i;
        // Strings compare as unsigned bytes, and sorting indexes stably leaves equal names in
        // index order, so exactly one answer is right.
        std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
        EXPECT_EQ(bytewiseOrder(names), expected) << count;
    }
}

// Thousands of names in one family take the numbers in order, past the
// ones the directory's names hold, as the base shortens for more digits.
TEST(DosNameAssignment, ThousandsOfAliasesTakeTheFreeNumbersInOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 1200; ++i) {
        char name[32];
        // The zero padding makes bytewise order equal to numeric order, so index i is also the
        // place of the name in the numbering.
        std::snprintf(name, sizeof(name), "abcdefghij%04d.txt", i);
        names.push_back(name);
    }
    const std::vector<std::string> taken = {"ABCDEF~2.TXT", "ABCDE~11.TXT", "ABCD~500.TXT"};
    std::vector<std::string> dosNames = assignDosNamesBeside(names, taken);
    std::set<std::string> unique(dosNames.begin(), dosNames.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const std::string& name : taken) EXPECT_EQ(unique.count(name), 0u) << name;
    // Each taken number shifts the rest by one: index 0 gets 1, index 1 gets 3 as 2 is held, index
    // 9 gets 12 as 11 is held, and index 497 gets 501 as 500 is held. With three numbers skipped,
    // the last index, 1199, ends at 1199 + 1 + 3 = 1203. The base shrinks from six characters to
    // three so that base, tilde and digits stay within eight.
    EXPECT_EQ(dosNames[0], "ABCDEF~1.TXT");
    EXPECT_EQ(dosNames[1], "ABCDEF~3.TXT");
    EXPECT_EQ(dosNames[7], "ABCDEF~9.TXT");
    EXPECT_EQ(dosNames[8], "ABCDE~10.TXT");
    EXPECT_EQ(dosNames[9], "ABCDE~12.TXT");
    EXPECT_EQ(dosNames[96], "ABCDE~99.TXT");
    EXPECT_EQ(dosNames[97], "ABCD~100.TXT");
    EXPECT_EQ(dosNames[496], "ABCD~499.TXT");
    EXPECT_EQ(dosNames[497], "ABCD~501.TXT");
    EXPECT_EQ(dosNames[1199], "ABC~1203.TXT");
}

TEST(DosNameAssignment, TenthAliasShortensTheBase) {
    std::vector<std::string> names;
    // Adding 10 keeps every suffix at two digits, 11 to 21; with 1 to 11, "10" would sort before
    // "2" and the indexes would no longer follow the numbers.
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

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const WildcardCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.name)); }

class Wildcard : public testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, MatchesAsTheDosSearchDoes) {
    EXPECT_EQ(matchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches)
        << GetParam().name << " against " << GetParam().pattern;
}

// Base and extension are matched apart. A pattern without a dot asks for an empty extension, so
// "*" takes FOO but not FOO.TXT. Whatever follows a star within the base is ignored, which is why
// "*A.WAD" takes DOOM2.WAD.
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
                                         WildcardCase{"SUB", "*.*", true}),
    NumberedBy<&WildcardCase::name>{});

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

// aliasLead must agree with the full aliasBasis, also where leading dots and spaces are dropped
// or, as with "...", nothing usable is left.
TEST(AliasLead, IsTheFirstCharacterOfTheBasis) {
    for (const char* name : {"doom2.wad", "My Level.wad", " .. x.y", "...", "..wad", ".hidden", "\xc3\xa9t\xc3\xa9.wad",
                             "+plus", "a.b.c", " ", "~1", "\x80x"})
        EXPECT_EQ(aliasLead(name), aliasBasis(name).base[0]) << name;
}
