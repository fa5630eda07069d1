/*
 * Chooses the source port that is to run a game file. The DOOMPORT variable comes first, then the
 * .doomport link in the home directory, then a search for well-known program names. The first two
 * are the user's word and are followed even when the port seems too limited, with a notice, while
 * the search accepts only a port that plays the needed family. What a port can do is looked up in
 * a table by the file name left after following links.
 */
#include "platform/host/source_ports.h"

#include "platform/dos/dos_directory.h"
#include "platform/host/game_places.h"
#include "platform/host/host_places.h"
#include "platform/text/escaped_text.h"
#include "platform/text/split_text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char PORT_VARIABLE[] = "DOOMPORT";
constexpr char PORT_LINK[] = "/.doomport";
constexpr char DEFAULT_PATH[] = "/usr/local/bin:/usr/bin:/bin";

// One bit per family, in the order of the enumerators. Boom, the third, has bit 4, so upTo(Boom)
// is (4 << 1) - 1 = 7: vanilla, limit-removing and Boom.
constexpr uint8_t familyBit(PortFamily family) { return static_cast<uint8_t>(1u << static_cast<unsigned>(family)); }
// Every family from vanilla up to the one given.
constexpr uint8_t upTo(PortFamily family) { return static_cast<uint8_t>((familyBit(family) << 1) - 1); }
// Rests on ZDoom being the last family; one added after it would be left out of the mask.
constexpr uint8_t EVERY_FAMILY = upTo(PortFamily::Zdoom);

struct KnownPort {
    const char* program;
    // A mask of familyBit values. It need not be a full run from vanilla up: Eternity's entry
    // leaves out MBF21, and those of the ZDoom ports leave out Eternity.
    uint8_t plays;
    bool takesComplevel;
};

// What each port plays, known by the file name of its program.
constexpr KnownPort KNOWN_PORTS[] = {
    {"chocolate-doom", upTo(PortFamily::Vanilla), false},
    {"crispy-doom", upTo(PortFamily::LimitRemoving), false},
    {"prboom-plus", upTo(PortFamily::Mbf21), true},
    {"dsda-doom", upTo(PortFamily::Mbf21), true},
    {"woof", upTo(PortFamily::Mbf21), true},
    {"odamex", upTo(PortFamily::Boom), false},
    {"eternity", static_cast<uint8_t>(upTo(PortFamily::Mbf) | familyBit(PortFamily::Eternity)), false},
    {"gzdoom", static_cast<uint8_t>(EVERY_FAMILY & ~familyBit(PortFamily::Eternity)), false},
    {"uzdoom", static_cast<uint8_t>(EVERY_FAMILY & ~familyBit(PortFamily::Eternity)), false},
    {"lzdoom", static_cast<uint8_t>(EVERY_FAMILY & ~familyBit(PortFamily::Eternity)), false},
    {"zandronum", static_cast<uint8_t>(EVERY_FAMILY & ~familyBit(PortFamily::Eternity)), false},
    {"qzdoom", static_cast<uint8_t>(EVERY_FAMILY & ~familyBit(PortFamily::Eternity)), false},
};

// Debian's alternatives link first, then the ports Freedoom's own launcher
// tries with the ZDoom family and Eternity after gzdoom, then the rest that
// Debian packages.
constexpr const char* WELL_KNOWN_PORTS[] = {"doom",      "odamex",   "gzdoom",         "uzdoom",      "lzdoom",
                                            "zandronum", "qzdoom",   "eternity",       "crispy-doom", "chocolate-doom",
                                            "prboom-plus", "dsda-doom", "woof"};

// The port to install for a family: the least capable that plays it.
constexpr const char* PORT_TO_INSTALL[PORT_FAMILY_COUNT] = {"chocolate-doom", "crispy-doom", "dsda-doom", "dsda-doom",
                                                            "dsda-doom",      "eternity",    "gzdoom"};

// The match is exact, case included. Null means a program the table does not know, and portPlays
// and portTakesComplevel each decide what that implies.
const KnownPort* knownPort(const std::string& programName) {
    for (const KnownPort& port : KNOWN_PORTS)
        if (programName == port.program) return &port;
    return nullptr;
}

bool isRunnable(const std::string& path) {
    struct stat status;
    // The check for a regular file is needed because a directory usually passes the X_OK test too.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Relative PATH entries are skipped, and the game directories come last, so the PATH takes
// precedence over them.
std::vector<std::string> programDirectories() {
    const char* path = std::getenv("PATH");
    std::vector<std::string> directories;
    for (std::string& directory : splitAt(path != nullptr ? path : DEFAULT_PATH, ":", EmptyParts::Drop))
        if (directory[0] == '/') directories.push_back(directory);
    for (const std::string& directory : gameProgramDirectories()) directories.push_back(directory);
    return directories;
}

// The file name of the program once symbolic links are followed.
std::string programNameOf(const std::string& path) {
    char target[PATH_MAX];
    // When realpath fails, the name comes from the path as given.
    return hostBaseNameOf(realpath(path.c_str(), target) != nullptr ? std::string(target) : path);
}

// Does not check that the path can be run; callers do so beforehand. The path is kept as found,
// while the name is that of the link's target, so a link called "doom" is judged by the port
// behind it.
PortChoice portAt(const std::string& path) {
    PortChoice choice;
    choice.ready = true;
    choice.path = path;
    choice.name = programNameOf(path);
    choice.takesComplevel = portTakesComplevel(choice.name);
    return choice;
}

// Sets the failure alone and leaves the other members at their defaults.
PortChoice noPort(const std::string& failure) {
    PortChoice choice;
    choice.failure = failure;
    return choice;
}

// The user's own choice stands whatever the file needs; a line says so
// when the file needs more than that port plays.
PortChoice usersPort(const std::string& path, const PortNeeds& needs, const char* whoSays) {
    PortChoice choice = portAt(path);
    // There is no notice when the needs are unknown, nor for a port missing from the table, which
    // portPlays takes to play everything.
    if (needs.known && !portPlays(choice.name, needs.family))
        choice.notice = "kerdal: " + escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) +
                        "; starting " + escapedForTerminal(choice.name) + " as " + whoSays + " says";
    return choice;
}

PortChoice portOfVariable(const std::string& value, const PortNeeds& needs) {
    std::string path;
    // A value with a slash is a path and is tested as it stands; a bare name is searched for in
    // the program directories. Only the search fills in the path, so an empty one below means that
    // the value itself is to be used.
    if (value.find('/') != std::string::npos ? isRunnable(value) : findHostProgram(value, path))
        return usersPort(path.empty() ? absoluteHostPath(value) : path, needs, PORT_VARIABLE);
    return noPort("DOOMPORT names " + value + ", which is no program that can be run");
}

std::vector<std::string> wellKnownNames() { return {std::begin(WELL_KNOWN_PORTS), std::end(WELL_KNOWN_PORTS)}; }

PortChoice noCapablePort(const PortNeeds& needs, const std::vector<std::string>& installed) {
    // The port to install is picked by the needed family: for Boom the message names dsda-doom,
    // for ZDoom gzdoom.
    PortChoice choice = noPort(escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) + "; installed: " +
                  joinedList(installed) + "; install " + PORT_TO_INSTALL[static_cast<size_t>(needs.family)] +
                  ", or name a port in DOOMPORT");
    // Tells this failure, where ports exist but none will do, from the one where no port was
    // found.
    choice.someInstalled = true;
    return choice;
}

// Walks the names in their order and returns the first installed port that will do, so that order
// decides between several capable ones. The ports turned down are collected for the message.
PortChoice wellKnownPort(const PortNeeds& needs) {
    std::vector<std::string> installed;
    for (const char* name : WELL_KNOWN_PORTS) {
        std::string path;
        if (!findHostProgram(name, path)) continue;
        PortChoice port = portAt(path);
        // With unknown needs the first installed port is taken without a look at its abilities.
        if (!needs.known || portPlays(port.name, needs.family)) return port;
        // Two names can lead to one program, as when "doom" links to chocolate-doom; the message
        // lists it once.
        if (std::find(installed.begin(), installed.end(), port.name) == installed.end()) installed.push_back(port.name);
    }
    if (!installed.empty()) return noCapablePort(needs, installed);
    return noPort("no source port is installed (looked for " + joinedList(wellKnownNames(), " and ") +
                  " on the PATH and in " + joinedList(gameProgramDirectories()) +
                  "); install one, such as chocolate-doom, or name one in DOOMPORT");
}

} // namespace

bool portPlays(const std::string& programName, PortFamily family) {
    const KnownPort* port = knownPort(programName);
    // An unlisted program is presumed able, so a port the table has never heard of is not turned
    // down.
    return port == nullptr || (port->plays & familyBit(family)) != 0;
}

bool portTakesComplevel(const std::string& programName) {
    const KnownPort* port = knownPort(programName);
    // Here the presumption goes the other way: an unlisted program is taken not to support it.
    return port != nullptr && port->takesComplevel;
}

std::string portNeededPhrase(const PortNeeds& needs) {
    std::string phrase;
    switch (needs.family) {
    case PortFamily::Vanilla: phrase = "a vanilla port"; break;
    case PortFamily::LimitRemoving: phrase = "a limit-removing port"; break;
    // These three are grouped apart from Boom and ZDoom only for the article: "an MBF-family port"
    // but "a Boom-family port".
    case PortFamily::Mbf:
    case PortFamily::Mbf21:
    case PortFamily::Eternity: phrase = std::string("an ") + familyTitle(needs.family) + "-family port"; break;
    case PortFamily::Boom:
    case PortFamily::Zdoom: phrase = std::string("a ") + familyTitle(needs.family) + "-family port"; break;
    }
    // The reason is escaped because the phrase ends up in messages for the terminal.
    return needs.reason.empty() ? phrase : phrase + " (" + escapedForTerminal(needs.reason) + ")";
}

// The first match in directory order wins; on failure the caller's string is left untouched, which
// portOfVariable relies on.
bool findHostProgram(const std::string& name, std::string& found) {
    for (const std::string& directory : programDirectories()) {
        std::string candidate = joinHostPath(directory, name);
        if (isRunnable(candidate)) {
            found = candidate;
            return true;
        }
    }
    return false;
}

std::string absoluteHostPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    // If the current directory cannot be read, the path is returned as given.
    return getcwd(here, sizeof(here)) != nullptr ? joinHostPath(here, path) : path;
}

PortChoice chooseSourcePort(const PortNeeds& needs) {
    // An empty DOOMPORT counts as unset. One that names nothing runnable ends the choice with a
    // failure instead of falling through to the link or the search.
    if (const char* variable = std::getenv(PORT_VARIABLE); variable != nullptr && variable[0] != '\0')
        return portOfVariable(variable, needs);
    std::string link = homeDirectory() + PORT_LINK;
    struct stat status;
    // lstat looks at the link itself, so a broken one is noticed and reported rather than taken
    // for absent.
    if (lstat(link.c_str(), &status) == 0) {
        char target[PATH_MAX];
        // The resolved target becomes the port's path, not the link.
        if (realpath(link.c_str(), target) != nullptr && isRunnable(target)) return usersPort(target, needs, "~/.doomport");
        return noPort("~/.doomport points at no program that can be run");
    }
    return wellKnownPort(needs);
}
