// The lump directory: the last entry of a name, whether the directory
// noted it as it was read (the names the details ask for) or looks for it,
// and the search for the next entry of a few names.
#include "analysis/lump_classification.h"
#include "analysis/lump_directory.h"
#include "analysis_fixture.h"
#include "kerdal_harness.h"

#include <gtest/gtest.h>

namespace {

TEST(LumpDirectory, TheLastEntryOfANameIsFoundAskedForOrNot) {
    TempTree tree;
    std::vector<WadLump> lumps;
    for (const char* name : {"DEHACKED", "COMPLVL", "SOMENAME", "DEHACKED", "UMAPINFO", "SOMENAME", "dehacked"})
        lumps.push_back({name, {1}});
    tree.writeFile("t.wad", buildWad(lumps));
    DosFile* file = openHostFile(tree.path("t.wad"), "rb");
    LumpReader reader = startLumpReader(file);
    const std::vector<std::pair<const char*, long>> cases = {
        {"DEHACKED", 3}, {"COMPLVL", 1}, {"UMAPINFO", 4}, {"SOMENAME", 5}, {"dehacked", 6},
        {"MAPINFO", -1}, {"ZMAPINFO", -1}, {"PLAYPAL", -1}, {"OTHER", -1},
    };
    for (const auto& [name, index] : cases) EXPECT_EQ(lastLumpNamed(reader, name), index) << name;
    closeFile(file);
}

// The slots keep every name apart, and a name not among them is not found.
TEST(LumpDirectory, NameSlotsFindEachNameAndNoOther) {
    std::vector<uint64_t> names;
    for (const char* name : {"DECORATE", "ZSCRIPT", "LOADACS", "A_START", "EMAPINFO", "EDFROOT", "TEXTURES", "TX_START",
                             "OPTIONS", "SWITCHES", "ANIMATED", "TRANMAP", "C_START", "DEHACKED"})
        names.push_back(lumpNameValue(name));
    NameSlots slots = nameSlotsOf(names);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(slots.find(names[i]), i);
    for (const char* other : {"", "THINGS", "DECORAT", "MAP01", "ZZZZ"}) EXPECT_EQ(slots.find(lumpNameValue(other)), NOT_IN_SLOTS) << other;
    // A name given twice keeps its first number, and the slots are still made.
    NameSlots twice = nameSlotsOf({lumpNameValue("COMPLVL"), lumpNameValue("PLAYPAL"), lumpNameValue("COMPLVL")});
    EXPECT_EQ(twice.find(lumpNameValue("COMPLVL")), 0u);
    EXPECT_EQ(twice.find(lumpNameValue("PLAYPAL")), 1u);
}

// The search in blocks finds every wanted name, wherever it falls in a
// block, from any start; a masked search finds the names that begin so.
TEST(LumpDirectory, NextNameAmongFindsEachWantedEntryInTurn) {
    const uint64_t wanted[] = {lumpNameValue("THINGS"), lumpNameValue("TEXTMAP")};
    const uint64_t demo[] = {lumpNameValue("DEMO")};
    for (size_t count : {0, 1, 7, 8, 9, 31, 100}) {
        std::vector<uint64_t> names(count, lumpNameValue("OTHER"));
        for (size_t i = 0; i < count; ++i) {
            if (i % 13 == 5) names[i] = wanted[i % 2];
            if (i % 11 == 7) names[i] = lumpNameValue(i % 2 ? "DEMO1" : "DEMOX");
        }
        for (size_t from = 0; from <= count; ++from) {
            size_t expected = from, expectedDemo = from;
            while (expected < count && names[expected] != wanted[0] && names[expected] != wanted[1]) ++expected;
            while (expectedDemo < count && (names[expectedDemo] & 0xFFFFFFFFu) != demo[0]) ++expectedDemo;
            EXPECT_EQ(nextNameAmong(names, from, wanted), expected) << count << " from " << from;
            EXPECT_EQ(nextNameAmong(names, from, demo, 0xFFFFFFFFu), expectedDemo) << count << " from " << from;
        }
    }
}

} // namespace
