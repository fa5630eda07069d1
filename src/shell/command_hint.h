#pragma once
#include <string>

// "Type : DOOM -warp 2 3 -file MYLEVEL.WAD " and its DOOM 2 form, with the
// extra parameters at the end.
std::string doom1HintLine(const char* warpLevel, const char* baseName, const char* extraParameters);
std::string doom2HintLine(const char* warpLevel, const char* baseName, const char* extraParameters);
