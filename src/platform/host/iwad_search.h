// The game's IWAD, in the places the ports search: the game directory,
// DOOMWADDIR, DOOMWADPATH, the XDG data home and the XDG data directories.
#pragma once
#include "platform/host/host_choice.h"

#include <string>

// The IWAD of DOOM (doom2 false) or DOOM 2, searched from the game directory on.
HostChoice chooseIwad(bool doom2, const std::string& gameDirectory);
