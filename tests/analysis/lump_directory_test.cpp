// The lump directory: the last entry of a name, whether the directory
// noted it as it was read (the names the details ask for) or looks for it,
// and the entries of the names it notes.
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

// Every entry of an indexed name is noted in directory order with its
// name's number, the names that begin with DEMO as the demos' own; other
// names, and names that only begin like an indexed one, are not.
TEST(LumpDirectory, TheDirectoryNotesEachEntryOfTheNamesLookedFor) {
    TempTree tree;
    std::vector<WadLump> lumps;
    for (const char* name : {"THINGS", "THING", "DEMO1", "DEM", "TEXTMAPS", "DEHACKED", "DEMOX", "OPTIONS", "demo2", "TEXTMAP"})
        lumps.push_back({name, {}});
    tree.writeFile("t.wad", buildWad(lumps));
    DosFile* file = openHostFile(tree.path("t.wad"), "rb");
    LumpReader reader = startLumpReader(file);
    std::vector<std::pair<uint32_t, uint8_t>> noted;
    for (const IndexedEntry& entry : reader.indexed) noted.push_back({entry.index, entry.name});
    const std::vector<std::pair<uint32_t, uint8_t>> expected = {
        {0, indexedNameNumber("THINGS")}, {2, DEMO_NAMES},
        {5, indexedNameNumber("DEHACKED")}, {6, DEMO_NAMES}, {7, indexedNameNumber("OPTIONS")},
        {9, indexedNameNumber("TEXTMAP")}};
    EXPECT_EQ(noted, expected);
    EXPECT_TRUE(reader.indexed[0].in(indexedNameSet({"LINEDEFS", "THINGS"})));
    EXPECT_FALSE(reader.indexed[0].in(indexedNameSet({"LINEDEFS", "TEXTMAP"})));
    closeFile(file);
}

} // namespace
