/*
 * Cuts the words for -warp out of a level name by position alone: E2M7 gives 2 and 7, MAP07 gives
 * 07.
 */
#include "launcher/warp_arguments.h"

#include <cstring>

namespace {

constexpr size_t EPISODE_POSITION = 1;
constexpr size_t MISSION_POSITION = 3;
constexpr size_t MAP_POSITION = 3;
constexpr size_t MAP_DIGITS = 2;

std::string characterAt(const char* text, size_t position) {
    return std::strlen(text) > position ? std::string(1, text[position]) : std::string{};
}

} // namespace

Doom1Warp doom1WarpArguments(const char* warpLevel) {
    if (warpLevel[0] == '\0') return Doom1Warp{"1", "1"};
    return Doom1Warp{characterAt(warpLevel, EPISODE_POSITION), characterAt(warpLevel, MISSION_POSITION)};
}

std::string doom2WarpArgument(const char* warpLevel) {
    if (warpLevel[0] == '\0') return "01";
    // MAP alone has no digits to cut; the empty result also keeps the pointer below within the
    // text.
    if (std::strlen(warpLevel) <= MAP_POSITION) return {};
    return std::string(warpLevel + MAP_POSITION).substr(0, MAP_DIGITS);
}
