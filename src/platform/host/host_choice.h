// A host file chosen for the game (an IWAD), or why none could be.
#pragma once
#include <string>

struct HostChoice {
    bool ready = false;
    std::string path;    // host path of what was found
    std::string failure; // what was looked for where, when nothing was
};
