/*
 * Turns a port family into its lower-case name or its title for messages. Both tables are indexed
 * by the enumerator's value, so their order must follow that of PortFamily.
 */
#include "platform/host/port_families.h"

const char* familyName(PortFamily family) {
    // A family added to the count without an entry here would get a null pointer.
    constexpr const char* NAMES[PORT_FAMILY_COUNT] = {"vanilla", "limit-removing", "boom", "mbf",
                                                      "mbf21",   "eternity",       "zdoom"};
    return NAMES[static_cast<size_t>(family)];
}

const char* familyTitle(PortFamily family) {
    constexpr const char* TITLES[PORT_FAMILY_COUNT] = {"Vanilla", "Limit-removing", "Boom", "MBF",
                                                       "MBF21",   "Eternity",       "ZDoom"};
    return TITLES[static_cast<size_t>(family)];
}
