// What the DOOM source ports play and take, known by their programs' file
// names, the order in which a launcher looks for them, and the port to
// install for a family.
#pragma once
#include "games/port_families.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the file to be played needs of a port.
// What a start needs of a port: the needs of the file that needs the most,
// with its complevel for the game started, once they are known.
struct PortNeeds {
    bool known = false;
    std::string fileName; // for messages
    WadNeeds wad;
};

struct KnownPort {
    const char* program; // the file name of its program, links followed
    uint8_t plays;       // a bit per family, PortFamily's order
    bool takesComplevel;
    // The option that names the directory of its saves, or empty for a
    // port that takes none (dsda-doom keeps them per WAD already).
    const char* saveOption = "";
    // It plays Doom maps in Hexen's format too, outside its families, at
    // this complevel; NO_COMPLEVEL for none.
    int hexenFormatComplevel = NO_COMPLEVEL;
    // -playdemo takes the name of a demo lump (dsda-doom wants a file).
    bool playsDemoLumps = false;
};

constexpr uint8_t familyBit(PortFamily family) { return static_cast<uint8_t>(1u << static_cast<unsigned>(family)); }
// Every family from vanilla up to the one given.
constexpr uint8_t familiesUpTo(PortFamily family) { return static_cast<uint8_t>((familyBit(family) << 1) - 1); }
constexpr uint8_t ZDOOM_FAMILY_PLAYS =
    static_cast<uint8_t>(familiesUpTo(PortFamily::Zdoom) & ~familyBit(PortFamily::Eternity));

constexpr KnownPort KNOWN_PORTS[] = {
    {"chocolate-doom", familiesUpTo(PortFamily::Vanilla), false, "-savedir", NO_COMPLEVEL, true},
    {"crispy-doom", familiesUpTo(PortFamily::LimitRemoving), false, "-savedir", NO_COMPLEVEL, true},
    {"prboom-plus", familiesUpTo(PortFamily::Mbf21), true},
    {"dsda-doom", familiesUpTo(PortFamily::Mbf21), true, "", 21},
    {"woof", familiesUpTo(PortFamily::Mbf21), true, "-save", NO_COMPLEVEL, true},
    {"nugget-doom", familiesUpTo(PortFamily::Mbf21), true, "-save", NO_COMPLEVEL, true},
    {"odamex", familiesUpTo(PortFamily::Boom), false},
    {"eternity", static_cast<uint8_t>(familiesUpTo(PortFamily::Mbf) | familyBit(PortFamily::Eternity)), false, "-save"},
    {"gzdoom", ZDOOM_FAMILY_PLAYS, false, "-savedir", NO_COMPLEVEL, true},
    {"uzdoom", ZDOOM_FAMILY_PLAYS, false, "-savedir"},
    {"lzdoom", ZDOOM_FAMILY_PLAYS, false, "-savedir"},
    {"zandronum", ZDOOM_FAMILY_PLAYS, false, "-savedir"},
    {"qzdoom", ZDOOM_FAMILY_PLAYS, false, "-savedir"},
};

// The order in which the ports are looked for: Debian's alternatives link
// first, then the ports Freedoom's own launcher tries, with the ZDoom family
// and Eternity after gzdoom, then the rest that Debian packages.
constexpr const char* PORT_SEARCH_ORDER[] = {"doom",      "odamex",      "gzdoom",         "uzdoom",
                                             "lzdoom",    "zandronum",   "qzdoom",         "eternity",
                                             "crispy-doom", "chocolate-doom", "prboom-plus", "dsda-doom",
                                             "woof",      "nugget-doom"};

// The ports installed as Flatpaks, looked for as the export scripts that
// Flatpak makes, after every name above on the PATH. The GZDoom Flatpak is
// at its end of life and only tells its user to switch, so it is not taken.
struct FlatpakPort {
    const char* appId;
    const char* program; // the port it is, as the table above knows it
    const char* command; // for --command=, or empty for the app's own
};

constexpr FlatpakPort FLATPAK_PORTS[] = {
    {"org.zdoom.UZDoom", "uzdoom", ""},
    {"com.zandronum.Zandronum", "zandronum", "zandronum"},
};

// Where Flatpak puts the export scripts: the system's installation, and
// the user's below the XDG data home.
constexpr char SYSTEM_FLATPAK_EXPORTS[] = "/var/lib/flatpak/exports/bin";
constexpr char USER_FLATPAK_EXPORTS[] = "/flatpak/exports/bin"; // below $XDG_DATA_HOME

// What to install for a family, as this system can: the least capable
// Debian package that plays it, else the Flatpak of UZDoom for the ZDoom
// family, which Debian lacks.
struct PortToInstall {
    const char* program; // as the table of ports knows it
    const char* shown;
    const char* how;     // the command that installs it, or empty
};

constexpr PortToInstall PORT_TO_INSTALL[PORT_FAMILY_COUNT] = {
    {"chocolate-doom", "chocolate-doom", "apt install chocolate-doom"},
    {"crispy-doom", "crispy-doom", "apt install crispy-doom"},
    {"dsda-doom", "dsda-doom", "apt install dsda-doom"},
    {"dsda-doom", "dsda-doom", "apt install dsda-doom"},
    {"dsda-doom", "dsda-doom", "apt install dsda-doom"},
    {"eternity", "eternity", ""},
    {"uzdoom", "UZDoom", "flatpak install flathub org.zdoom.UZDoom"},
};

// "install dsda-doom (apt install dsda-doom)": what to install for the family.
std::string installAdvice(PortFamily family);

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
// Whether the port of the table plays a family beyond every one the other
// plays; false when either is unknown.
bool playsBeyond(const std::string& programName, const std::string& otherProgramName);
bool portTakesComplevel(const std::string& programName);
// Whether the port plays what the file needs: a family of its own, or
// Hexen-format Doom maps where those are all the file needs of ZDoom.
bool portPlaysNeeds(const std::string& programName, const PortNeeds& needs);
// The complevel the port is given for the file, or NO_COMPLEVEL.
int complevelForPort(const std::string& programName, const PortNeeds& needs);
// Whether -playdemo takes a lump name in the port.
bool portPlaysDemoLumps(const std::string& programName);
// The option a port takes for its save directory, or empty.
std::string saveOptionOf(const std::string& programName);
// The options that name a save directory, as the extra words may hold them.
constexpr const char* SAVE_OPTIONS[] = {"-save", "-savedir"};
// Where the saves of each WAD go: $KERDAL_SAVES/NAME, else
// $XDG_DATA_HOME/kerdal/saves/NAME; an empty KERDAL_SAVES turns them off.
constexpr char SAVES_VARIABLE[] = "KERDAL_SAVES";
constexpr char SAVES_BELOW_DATA_HOME[] = "/kerdal/saves";
// The name of a WAD's save directory: its host name without the
// extension, every byte but letters, digits, "-", "_" and "." as "_".
std::string saveDirectoryName(const std::string& hostFileName);
// The Flatpak port of that app id, or null.
const FlatpakPort* flatpakPort(const std::string& appId);
// "a ZDoom-family port (MAP01: UDMF map)"
std::string portNeededPhrase(const PortNeeds& needs);
