#pragma once
#include <string>

struct Doom1Warp {
    std::string episode;
    std::string mission;
};

// The warp arguments read from fixed positions of warpLevel; a file
// without levels starts at the first level of the game.
Doom1Warp doom1WarpArguments(const char* warpLevel);
std::string doom2WarpArgument(const char* warpLevel);
