// The lump directory: the last entry of a name, whether the directory
// noted it as it was read (the names the details ask for) or looks for it.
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

} // namespace
