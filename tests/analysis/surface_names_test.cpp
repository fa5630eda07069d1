// The textures and flats of a WAD's levels and its own definitions, read
// within a budget whatever the lumps hold.
#include "analysis/surface_names.h"
#include "analysis/wad_walk.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <gtest/gtest.h>

namespace {

// Pads with zeros to 8 bytes and cuts what is longer; a name of exactly 8 characters has no
// terminator, as in the WAD format.
std::vector<uint8_t> name8(const std::string& name) {
    std::vector<uint8_t> bytes(8, 0);
    for (size_t i = 0; i < name.size() && i < 8; ++i) bytes[i] = static_cast<uint8_t>(name[i]);
    return bytes;
}

// Builds one 30-byte sidedef record for each name: 4 bytes of offsets, the upper, lower and middle
// textures of 8 bytes each, and 2 bytes for the sector. Upper and lower are "-", which means no
// texture, so only the middle name can show up in a result.
std::vector<uint8_t> sidedefs(const std::vector<std::string>& middles) {
    std::vector<uint8_t> lump;
    for (const std::string& middle : middles) {
        lump.insert(lump.end(), 4, 0);
        for (const std::string& name : {std::string("-"), std::string("-"), middle}) {
            std::vector<uint8_t> bytes = name8(name);
            lump.insert(lump.end(), bytes.begin(), bytes.end());
        }
        lump.insert(lump.end(), 2, 0);
    }
    return lump;
}

WadSurfaces surfacesOfWad(const std::vector<WadLump>& lumps) {
    // Declared before the analysis and so destroyed after it: the file is still there while
    // wadSurfacesOf works.
    TempTree tree;
    tree.writeFile("t.wad", buildWad(lumps));
    WadAnalysis analysis = analyseHostFile(tree.path("t.wad"));
    return wadSurfacesOf(analysis);
}

TEST(WadSurfaces, NamesEachTextureAndFlatOnceInUpperCase) {
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    for (WadLump& lump : lumps)
        if (lump.name == "SIDEDEFS") lump.data = sidedefs({"startan3", "STARTAN3", "-", "SKY\x1b[2J", ""});
    // TEXTURE1 of a count of 2^31 and offsets past its end, then one good entry.
    std::vector<uint8_t> table{0, 0, 0, 0x80, 12, 0, 0, 0, 0xff, 0xff, 0, 0};
    // The 12 bytes above are the count and two offsets. The first offset, 12, points at this name;
    // the second, 0xffff, lies past the lump's 20 bytes. Read on as offsets, the name's own bytes
    // give 0x4554594d and 0x58, which lie past the end too, so MYTEX is the one entry found.
    std::vector<uint8_t> good = name8("MYTEX");
    table.insert(table.end(), good.begin(), good.end());
    appendLumps(lumps, {{"TEXTURE1", table}, {"F_START", {}}, {"FLAT1", {}}, {"F_END", {}}, {"FF_START", {}}});
    WadSurfaces surfaces = surfacesOfWad(lumps);
    ASSERT_EQ(surfaces.levels.size(), 1u);
    // The two spellings of STARTAN3 become one name and "-" is dropped, but the empty name is
    // kept, and the escape byte comes through unchanged.
    EXPECT_EQ(surfaces.levels[0].textures, (std::vector<std::string>{"", "SKY\x1b[2J", "STARTAN3"}));
    EXPECT_TRUE(surfaces.textureDefinitions);
    EXPECT_EQ(surfaces.textures, (std::vector<std::string>{"MYTEX"}));
    EXPECT_EQ(surfaces.flats, (std::vector<std::string>{"FLAT1"})) << "FF_START without FF_END holds nothing more";
    WadSurfaces iwad;
    iwad.textures = {"STARTAN3"};
    // A texture is missing when none of the given sources defines it: STARTAN3 is found in the
    // IWAD's list, while the other two names are in neither list.
    std::vector<std::string> missing = missingSurfaces(surfaces.levels[0], {&iwad, &surfaces});
    EXPECT_EQ(missing, (std::vector<std::string>{"texture ", "texture SKY\x1b[2J"}));
}

std::vector<uint8_t> textBytes(const std::string& text) { return {text.begin(), text.end()}; }

// A UDMF level names its textures in TEXTMAP's sidedef and sector blocks;
// a TEXTURES lump defines names of ZDoom's kind, comments and blocks aside.
TEST(WadSurfaces, UdmfLevelsAndTexturesLumpsAreRead) {
    // The thing block carries a texture key that must not count, and the last block is cut off
    // before its brace, which must not lose the blocks read before it.
    std::string textmap = "namespace = \"zdoom\";\n"
                          "sidedef { sector = 0; texturemiddle = \"brick1\"; texturetop = \"-\"; }\n"
                          "SideDef { TextureBottom = \"STARTAN3\"; }\n"
                          "sector { texturefloor = \"floor4_8\"; textureceiling = \"F_SKY1\"; }\n"
                          "thing { type = 1; x = 0.0; y = 0.0; texturemiddle = \"NOTONE\"; }\n"
                          "linedef { v1 = 0; v2 = 1; sidefront = 0;";
    // INSIDE stands within a texture's block and the two commented names are no definitions.
    // Optional is skipped as a keyword and not taken for the name, the sprite joins neither list,
    // and the final Texture without a name adds nothing.
    std::string textures = "// Texture COMMENTED, 64, 64\n"
                           "Texture \"Brick1\", 64, 128 { Patch \"P1\", 0, 0 { Flat INSIDE } }\n"
                           "WallTexture Optional WALL2, 64, 64 {}\n"
                           "/* Flat HIDDEN, 64, 64 */ flat \"MYFLAT\", 64, 64 {}\n"
                           "Sprite TROOA1, 41, 57 {}\n"
                           "Texture";
    WadSurfaces surfaces = surfacesOfWad({{"MAP01", {}},
                                          {"TEXTMAP", textBytes(textmap)},
                                          {"ENDMAP", {}},
                                          {"TEXTURES", textBytes(textures)}});
    ASSERT_EQ(surfaces.levels.size(), 1u);
    EXPECT_EQ(surfaces.levels[0].textures, (std::vector<std::string>{"BRICK1", "STARTAN3"}));
    // The order is by byte value, not as written: 'L' (0x4c) comes before '_' (0x5f).
    EXPECT_EQ(surfaces.levels[0].flats, (std::vector<std::string>{"FLOOR4_8", "F_SKY1"}));
    EXPECT_EQ(surfaces.textures, (std::vector<std::string>{"BRICK1", "WALL2"}));
    EXPECT_EQ(surfaces.flats, (std::vector<std::string>{"MYFLAT"}));
    EXPECT_FALSE(surfaces.textureDefinitions) << "TEXTURES is no TEXTURE1 of an IWAD";
}

TEST(WadSurfaces, AHugeLevelIsReadWithinTheBudget) {
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    std::vector<std::string> many;
    // The names are all different, so merging duplicates cannot bring the 10000 below the limit.
    for (int i = 0; i < 10000; ++i) many.push_back("T" + std::to_string(i));
    for (WadLump& lump : lumps)
        if (lump.name == "SIDEDEFS") lump.data = sidedefs(many);
    WadSurfaces surfaces = surfacesOfWad(lumps);
    ASSERT_EQ(surfaces.levels.size(), 1u);
    EXPECT_EQ(surfaces.levels[0].textures.size(), 4096u) << "the names past a level's most are not kept";
    // Tells the caller that the lists are incomplete, so a name absent from them may still be used
    // by the level.
    EXPECT_TRUE(surfaces.cut);
}

} // namespace
