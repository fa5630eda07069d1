// The DOOM source port installed on the host and the game's IWAD, found
// the way Linux players set them up: DOOMPORT or ~/.doomport, else the
// well-known ports on the PATH; the IWAD in the places the ports search.
#pragma once
#include <string>

struct HostFileChoice {
    bool found = false;
    std::string path;    // host path of what was found
    std::string failure; // what was looked for where, when nothing was
};

HostFileChoice chooseSourcePort();
// A program of that name on the PATH, in /usr/local/games or in /usr/games.
bool findHostProgram(const std::string& name, std::string& found);
// The IWAD of DOOM (doom2 false) or DOOM 2, searched from the game directory on.
HostFileChoice chooseIwad(bool doom2, const std::string& gameDirectory);
