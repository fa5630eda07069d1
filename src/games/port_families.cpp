/*
 * Maps a port family to its two spellings, through tables indexed by the enumerator's value, and
 * to its complevel, through a switch. Nothing here keeps state.
 */
#include "games/port_families.h"

const char* familyName(PortFamily family) {
    // The entries must stand in PortFamily's order; a family added without a name here would leave
    // a null pointer at its place.
    constexpr const char* NAMES[PORT_FAMILY_COUNT] = {"vanilla", "limit-removing", "boom", "mbf",
                                                      "mbf21",   "eternity",       "zdoom"};
    return NAMES[static_cast<size_t>(family)];
}

const char* familyTitle(PortFamily family) {
    constexpr const char* TITLES[PORT_FAMILY_COUNT] = {"Vanilla", "Limit-removing", "Boom", "MBF",
                                                       "MBF21",   "Eternity",       "ZDoom"};
    return TITLES[static_cast<size_t>(family)];
}

namespace {

constexpr int COMPLEVEL_DOOM2 = 2;
constexpr int COMPLEVEL_ULTIMATE_DOOM = 3;
constexpr int COMPLEVEL_BOOM = 9;
constexpr int COMPLEVEL_MBF = 11;
constexpr int COMPLEVEL_MBF21 = 21;

} // namespace

int complevelOf(PortFamily family, bool forDoom1) {
    switch (family) {
    case PortFamily::Vanilla:
    // Only these two families depend on the game: LimitRemoving gives 3 for DOOM 1 and 2 for DOOM
    // 2, where Boom gives 9 for both.
    case PortFamily::LimitRemoving: return forDoom1 ? COMPLEVEL_ULTIMATE_DOOM : COMPLEVEL_DOOM2;
    case PortFamily::Boom: return COMPLEVEL_BOOM;
    case PortFamily::Mbf: return COMPLEVEL_MBF;
    case PortFamily::Mbf21: return COMPLEVEL_MBF21;
    case PortFamily::Eternity:
    case PortFamily::Zdoom: return NO_COMPLEVEL;
    }
    return NO_COMPLEVEL;
}
