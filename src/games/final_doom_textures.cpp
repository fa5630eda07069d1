/*
 * Decides between the two Final Doom IWADs by counting how many of the given texture names stand
 * in each of two fixed tables. The table with more hits wins, and without a single hit there is no
 * answer. Nothing is read from disk, so the result rests on the tables alone.
 */
#include "games/final_doom_textures.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

constexpr FinalDoomIwad TNT{"tnt.wad", "TNT: Evilution"};
constexpr FinalDoomIwad PLUTONIA{"plutonia.wad", "The Plutonia Experiment"};

// Names only; neither DOOM 2 nor the other Final Doom IWAD has them.
constexpr const char* TNT_TEXTURES[] = {
    "ALTAQUA",  "ASPHALT",  "BIGMURAL", "BIGWALL",  "BRNOPEN",  "BTNTMETL", "BTNTSLVR", "CAVERN1",  "CAVERN4",
    "CAVERN6",  "CAVERN7",  "CR128HGB", "CR128LB",  "CR128LG",  "CR64HBB",  "CR64HBBP", "CR64HBG",  "CR64HBRM",
    "CR64HGB",  "CR64HGBP", "CR64HGG",  "CR64LB",   "CR64LG",   "CR64SLGB", "CRAWHBP",  "CRAWLBP",  "CRBLWDH6",
    "CRBWDH64", "CRBWDL12", "CRBWHBP",  "CRBWLBP",  "CRLWDH6",  "CRLWDH6B", "CRLWDL12", "CRLWDL6",  "CRLWDL6B",
    "CRLWDL6C", "CRLWDL6D", "CRLWDL6E", "CRLWDS6",  "CRLWDVS",  "CRSMB",    "CRTINYB",  "CRWDH64",  "CRWDH64B",
    "CRWDL128", "CRWDL64A", "CRWDL64B", "CRWDL64C", "CRWDT32",  "CUBICLE",  "DISASTER", "DOBWIRE",  "DOBWIRE2",
    "DOC1",     "DOGLPANL", "DOGRID",   "DOGRMSC",  "DOKGRIR",  "DOKODO1B", "DOKODO2B", "DOPUNK4",  "DOWINDOW",
    "DRFRONT",  "DRSIDE1",  "DRSIDE2",  "DRTOPFR",  "DRTOPSID", "EGGREENI", "EGREDI",   "EGSUPRT3", "GRNOPEN",
    "LITEGRN1", "LITERED1", "LITERED2", "LITEYEL1", "LITEYEL2", "LITEYEL3", "LONGWALL", "METAL-BD", "METAL-RM",
    "METAL2BD", "METALDR",  "MTNT1",    "MURAL1",   "MURAL2",   "M_RDOOR",  "M_TEC",    "PILLAR",   "PNK4EXIT",
    "REDOPEN",  "SKIRTING", "SMGLASS",  "SMSTONE6", "STONEW1",  "STONEW5",  "STWALL",   "TNTDOOR",  "TYIRONLG",
    "TYIRONSM", "YELMETAL"};
// The two tables must share no name: one in both would add to both counts and tell nothing.
constexpr const char* PLUTONIA_TEXTURES[] = {
    "A-BRBRK",  "A-BRBRK2", "A-BRICK1", "A-BRICK2", "A-BRICK3", "A-BROCK2", "A-BROWN1", "A-BROWN2", "A-BROWN3",
    "A-BROWN4", "A-BROWN5", "A-CAMO1",  "A-CAMO2",  "A-CAMO3",  "A-CAMO4",  "A-CONCTE", "A-DBRI1",  "A-DBRI2",
    "A-DROCK1", "A-DROCK2", "A-GRATE",  "A-MARBLE", "A-MOSBRI", "A-MOSRK2", "A-MOSROK", "A-MOULD",  "A-MUD",
    "A-MYWOOD", "A-POIS",   "A-RAIL1",  "A-REDROK", "A-ROCK",   "A-TILE",   "A-VINE1",  "A-VINE2",  "A-VINE3",
    "A-VINE4",  "A-VINE5",  "A-WOOD1",  "A-YELLOW", "AROCK1",   "WFALL1"};

// The blank at the end belongs to the prefix, so that what remains is the bare name.
constexpr char TEXTURE_WORD[] = "texture ";

// The size is deduced from the table, so names can be added without a count to keep. The
// string_view makes the comparison one of text and not of pointers; it is exact, so a name in
// small letters does not match.
template <size_t N>
bool listed(const char* const (&table)[N], std::string_view name) {
    return std::find(std::begin(table), std::end(table), name) != std::end(table);
}

} // namespace

const FinalDoomIwad* finalDoomIwadOfTextures(const std::vector<std::string>& names) {
    size_t tnt = 0, plutonia = 0;
    for (std::string_view name : names) {
        // Shortens only the view; the caller's string stays whole.
        if (name.rfind(TEXTURE_WORD, 0) == 0) name.remove_prefix(std::strlen(TEXTURE_WORD));
        tnt += listed(TNT_TEXTURES, name) ? 1 : 0;
        plutonia += listed(PLUTONIA_TEXTURES, name) ? 1 : 0;
    }
    // Must come before the comparison below, where 0 against 0 would give TNT.
    if (tnt == 0 && plutonia == 0) return nullptr;
    // A tie goes to TNT: "texture DOKGRIR" and "A-MUD" count 1 to 1. With "A-ROCK" added it is 1
    // to 2 and PLUTONIA is returned. A name given twice counts twice. The pointer is to a constant
    // of this file, so the caller must not free it.
    return tnt >= plutonia ? &TNT : &PLUTONIA;
}
