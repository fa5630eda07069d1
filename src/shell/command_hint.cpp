#include "shell/command_hint.h"

#include "launcher/warp_arguments.h"

namespace {

std::string fileAndParameters(const char* baseName, const char* extraParameters) {
    return std::string(" -file ") + baseName + ".WAD" + " " + extraParameters;
}

} // namespace

// The level digits are those the launcher passes; a file without levels
// leaves a single space, where the launcher starts at the first level.
std::string doom1HintLine(const char* warpLevel, const char* baseName, const char* extraParameters) {
    std::string line = "Type : DOOM -warp ";
    if (warpLevel[0] != '\0') {
        Doom1Warp warp = doom1WarpArguments(warpLevel);
        line += warp.episode + " " + warp.mission;
    }
    return line + fileAndParameters(baseName, extraParameters);
}

std::string doom2HintLine(const char* warpLevel, const char* baseName, const char* extraParameters) {
    std::string line = "Type : DOOM2 -warp ";
    if (warpLevel[0] != '\0') line += doom2WarpArgument(warpLevel);
    return line + fileAndParameters(baseName, extraParameters);
}
