// The IWADs of the two games, in the order a launcher takes them, and the
// places the ports look for them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* DOOM1_IWADS[] = {"doom.wad", "doomu.wad", "doom1.wad", "freedoom1.wad"};
// DOOM 2 before Final Doom before Freedoom; the French DOOM 2 after the
// English one, FreeDM, made for deathmatch, last.
constexpr const char* DOOM2_IWADS[] = {"doom2.wad", "doom2f.wad", "tnt.wad", "plutonia.wad", "freedoom2.wad", "freedm.wad"};

// Where the stores put the games, after the places the ports search:
// Steam's roots below the home directory, each with the libraries its
// steamapps/libraryfolders.vdf lists, the games in steamapps/common/GAME
// keeping their IWADs in base/ (and the DOOM + DOOM II release of 2024 in
// rerelease/); GOG's games in folders of their own below ~/GOG Games.
constexpr const char* STEAM_ROOTS[] = {"/.steam/steam", "/.local/share/Steam",
                                       "/.var/app/com.valvesoftware.Steam/.local/share/Steam"};
constexpr char STEAM_LIBRARIES[] = "/steamapps/libraryfolders.vdf";
constexpr char STEAM_GAMES[] = "/steamapps/common";
constexpr const char* STORE_IWAD_FOLDERS[] = {"base", "rerelease"};
constexpr char GOG_GAMES[] = "/GOG Games";
// Of a huge or hostile library list, only this much is read, and this many libraries and games.
constexpr size_t STEAM_LIBRARIES_MOST_BYTES = 256 * 1024;
constexpr size_t STORE_LIBRARIES_MOST = 16;
constexpr size_t STORE_GAMES_MOST = 512;

// " of Steam's Doom 2/base", " of GOG's DOOM 2": where the IWAD stands
// when a store put it there, for the start's text; else empty.
std::string storeOfIwad(const std::string& iwadPath);
// The "path" values of a libraryfolders.vdf, its escapes undone, in order.
std::vector<std::string> steamLibraryPaths(std::string_view vdf);

// What the places depend on: the game directory and the environment.
struct IwadEnvironment {
    std::string gameDirectory;
    std::string doomWadDir;   // DOOMWADDIR
    std::string doomWadPath;  // DOOMWADPATH
    std::string dataHome;     // the XDG data home
    std::string dataDirectories; // XDG_DATA_DIRS
    std::vector<std::string> storeFolders = {}; // the stores' IWAD folders found, searched last
};

// The names of the game's IWADs, lower case, first choice first.
std::vector<std::string> iwadNames(bool doom2);
// The places in the order the ports search them: the game directory,
// DOOMWADDIR, each entry of DOOMWADPATH, the XDG data home's games/doom,
// then games/doom and doom of each absolute XDG data directory, then the
// stores' folders.
std::vector<std::string> iwadDirectories(const IwadEnvironment& environment);
// What an IWAD is, known by the lumps it holds rather than by its name.
enum class IwadEdition { Unknown, Shareware, Registered, Ultimate, Doom2, Doom2Bfg, Freedoom1, Freedoom2, FreeDm };
struct IwadLumps {
    bool e1m1 = false, e2m1 = false, e4m1 = false, map01 = false;
    bool freedoom = false, freedm = false, bfgMenu = false; // FREEDOOM, FREEDM, DMENUPIC
};
IwadEdition iwadEditionOf(const IwadLumps& lumps);
// Whether an IWAD of that edition is one of the game's; for an add-on,
// never the shareware one.
bool editionPlaysTheGame(IwadEdition edition, bool doom2, bool addOn);
// The shareware IWAD, which the ports never pair with an add-on.
bool isSharewareIwad(const std::string& name);
// Why no IWAD was found, and what to do about it: for an add-on the
// shareware IWAD does not count, and episode 4 asks for Ultimate DOOM's.
std::string noIwadFailure(bool doom2, const std::vector<std::string>& directories, bool addOn = false,
                          bool episodeFour = false);
