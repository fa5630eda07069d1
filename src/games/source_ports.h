// What the DOOM source ports play and take, known by their programs' file
// names, the order in which a launcher looks for them, and the port to
// install for a family.
#pragma once
#include "games/port_families.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the file to be played needs of a port.
struct PortNeeds {
    bool known = false;
    std::string fileName; // for messages
    PortFamily family = PortFamily::Vanilla;
    int complevel = NO_COMPLEVEL;
    std::string reason;   // the first sign of the family, or empty
};

struct KnownPort {
    const char* program; // the file name of its program, links followed
    uint8_t plays;       // a bit per family, PortFamily's order
    bool takesComplevel;
};

constexpr uint8_t familyBit(PortFamily family) { return static_cast<uint8_t>(1u << static_cast<unsigned>(family)); }
// Every family from vanilla up to the one given.
constexpr uint8_t familiesUpTo(PortFamily family) { return static_cast<uint8_t>((familyBit(family) << 1) - 1); }
constexpr uint8_t ZDOOM_FAMILY_PLAYS =
    static_cast<uint8_t>(familiesUpTo(PortFamily::Zdoom) & ~familyBit(PortFamily::Eternity));

constexpr KnownPort KNOWN_PORTS[] = {
    {"chocolate-doom", familiesUpTo(PortFamily::Vanilla), false},
    {"crispy-doom", familiesUpTo(PortFamily::LimitRemoving), false},
    {"prboom-plus", familiesUpTo(PortFamily::Mbf21), true},
    {"dsda-doom", familiesUpTo(PortFamily::Mbf21), true},
    {"woof", familiesUpTo(PortFamily::Mbf21), true},
    {"odamex", familiesUpTo(PortFamily::Boom), false},
    {"eternity", static_cast<uint8_t>(familiesUpTo(PortFamily::Mbf) | familyBit(PortFamily::Eternity)), false},
    {"gzdoom", ZDOOM_FAMILY_PLAYS, false},
    {"uzdoom", ZDOOM_FAMILY_PLAYS, false},
    {"lzdoom", ZDOOM_FAMILY_PLAYS, false},
    {"zandronum", ZDOOM_FAMILY_PLAYS, false},
    {"qzdoom", ZDOOM_FAMILY_PLAYS, false},
};

// The order in which the ports are looked for: Debian's alternatives link
// first, then the ports Freedoom's own launcher tries, with the ZDoom family
// and Eternity after gzdoom, then the rest that Debian packages.
constexpr const char* PORT_SEARCH_ORDER[] = {"doom",      "odamex",      "gzdoom",         "uzdoom",
                                             "lzdoom",    "zandronum",   "qzdoom",         "eternity",
                                             "crispy-doom", "chocolate-doom", "prboom-plus", "dsda-doom",
                                             "woof"};

// The port to install for a family: the least capable that plays it.
constexpr const char* PORT_TO_INSTALL[PORT_FAMILY_COUNT] = {"chocolate-doom", "crispy-doom", "dsda-doom", "dsda-doom",
                                                            "dsda-doom",      "eternity",    "gzdoom"};

// The user's own choice of port, as Freedoom's launcher reads it: the
// variable, else the program that the link in the home directory points at.
constexpr char PORT_VARIABLE[] = "DOOMPORT";
constexpr char PORT_LINK_NAME[] = ".doomport";
constexpr char PORT_LINK_SHOWN[] = "~/.doomport";

// The entry of the table for the program name, or null.
const KnownPort* knownPort(const std::string& programName);
// Whether a port of that program name plays the family; a program the
// table does not know is taken to play anything.
bool portPlays(const std::string& programName, PortFamily family);
bool portTakesComplevel(const std::string& programName);
// "a ZDoom-family port (MAP01: UDMF map)"
std::string portNeededPhrase(const PortNeeds& needs);
