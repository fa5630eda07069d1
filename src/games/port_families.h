// The families of DOOM source ports, in rising order of what a port must
// support to play a WAD, and the complevel that such ports take.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum class PortFamily : uint8_t { Vanilla, LimitRemoving, Boom, Mbf, Mbf21, Eternity, Zdoom };
constexpr size_t PORT_FAMILY_COUNT = 7;
constexpr int NO_COMPLEVEL = -1;

// What a WAD needs of a port: the family, its complevel and the first sign
// of it.
struct WadNeeds {
    PortFamily family = PortFamily::Vanilla;
    int complevel = NO_COMPLEVEL;
    std::string reason; // empty for vanilla
    // ZDoom-family only for its Hexen-format Doom maps, which dsda-doom
    // plays at complevel 21 too.
    bool onlyHexenFormat = false;
};

// The family as --info writes it: "vanilla", "limit-removing", "boom", ...
const char* familyName(PortFamily family);
// The family as a sentence names it: "Vanilla", "Boom", "MBF21", "ZDoom", ...
const char* familyTitle(PortFamily family);
// The -complevel of a family's ports; a vanilla file for DOOM 1 is 3, for
// DOOM 2 it is 2; Eternity and the ZDoom family take none.
int complevelOf(PortFamily family, bool forDoom1);
