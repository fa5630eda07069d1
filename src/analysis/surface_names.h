// The textures and flats a WAD's levels name, and those the WAD defines
// itself: what a level needs of the IWAD beside the file.
#pragma once
#include "analysis/level_detection.h"
#include "analysis/lump_directory.h"

#include <string>
#include <vector>

struct LevelSurfaces {
    std::string level;
    std::vector<std::string> textures; // named by its sidedefs, each once, upper case; "-" (none) left out
    std::vector<std::string> flats;    // named by its sectors, likewise
};

struct WadSurfaces {
    std::vector<LevelSurfaces> levels; // the levels of the file itself, in every format
    std::vector<std::string> textures; // defined: TEXTURE1, TEXTURE2, TEXTURES, and the lumps between TX_START and TX_END
    std::vector<std::string> flats;    // the lumps between F_START (FF_START, F1_START...) and F_END (FF_END...)
    bool textureDefinitions = false;   // it holds TEXTURE1 or TEXTURE2 at all
    bool cut = false;                  // the read budget ended before every level was read
};

// Of a level's SIDEDEFS and SECTORS, and of the texture lumps, at most this
// much is read in all.
constexpr uint32_t SURFACES_READ_BYTES = 32u * 1024 * 1024;

// What the levels of the maps name, and what the file defines; with no
// maps, what it defines alone (an IWAD's textures and flats).
WadSurfaces readWadSurfaces(LumpReader& reader, const std::vector<LevelMap>& maps);
// The names a level names that none of the definitions holds: "flat
// _NOTHING", "texture SKY9", in the level's order, flats first.
std::vector<std::string> missingSurfaces(const LevelSurfaces& level, const std::vector<const WadSurfaces*>& definitions);
