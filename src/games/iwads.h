// The IWADs of the two games, in the order a launcher takes them, and the
// places the ports look for them.
#pragma once
#include <string>
#include <vector>

constexpr const char* DOOM1_IWADS[] = {"doom.wad", "doomu.wad", "doom1.wad", "freedoom1.wad"};
constexpr const char* DOOM2_IWADS[] = {"doom2.wad", "freedoom2.wad"};

// What the places depend on: the game directory and the environment.
struct IwadEnvironment {
    std::string gameDirectory;
    std::string doomWadDir;   // DOOMWADDIR
    std::string doomWadPath;  // DOOMWADPATH
    std::string dataHome;     // the XDG data home
    std::string dataDirectories; // XDG_DATA_DIRS
};

// The names of the game's IWADs, lower case, first choice first.
std::vector<std::string> iwadNames(bool doom2);
// The places in the order the ports search them: the game directory,
// DOOMWADDIR, each entry of DOOMWADPATH, the XDG data home's games/doom,
// then games/doom and doom of each absolute XDG data directory.
std::vector<std::string> iwadDirectories(const IwadEnvironment& environment);
// The shareware IWAD, which the ports never pair with an add-on.
bool isSharewareIwad(const std::string& name);
// Why no IWAD was found, and what to do about it: for an add-on the
// shareware IWAD does not count, and episode 4 asks for Ultimate DOOM's.
std::string noIwadFailure(bool doom2, const std::vector<std::string>& directories, bool addOn = false,
                          bool episodeFour = false);
