#include "shell/command_hint.h"

#include <cstring>

namespace {

constexpr size_t EPISODE_POSITION = 1; // E2M3: "2"
constexpr size_t MISSION_POSITION = 3; // E2M3: "3"
constexpr size_t MAP_DIGITS_POSITION = 3; // MAP07: "07"
constexpr size_t MAP_DIGITS = 2;

std::string fileAndParameters(const char* baseName, const char* extraParameters) {
    return std::string(" -file ") + baseName + ".WAD" + " " + extraParameters;
}

} // namespace

std::string doom1HintLine(const char* warpLevel, const char* baseName, const char* extraParameters) {
    std::string line = "Type : DOOM -warp";
    if (std::strlen(warpLevel) > MISSION_POSITION) {
        line += std::string(" ") + warpLevel[EPISODE_POSITION] + " " + warpLevel[MISSION_POSITION];
    } else {
        line += " ";
    }
    return line + fileAndParameters(baseName, extraParameters);
}

std::string doom2HintLine(const char* warpLevel, const char* baseName, const char* extraParameters) {
    std::string line = "Type : DOOM2 -warp";
    if (std::strlen(warpLevel) > MAP_DIGITS_POSITION) {
        line += " " + std::string(warpLevel + MAP_DIGITS_POSITION).substr(0, MAP_DIGITS);
    } else {
        line += " ";
    }
    return line + fileAndParameters(baseName, extraParameters);
}
