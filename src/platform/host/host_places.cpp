/*
 * Answers where the user's directories lie, asking the environment first and falling back to fixed
 * defaults. The other functions build on homeDirectory, directly or through xdgHome, and none
 * checks that the place exists.
 */
#include "platform/host/host_places.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr char CONFIGURATION_FILE[] = "/kerdal/KERDAL.CFG";

struct XdgPlace {
    const char* variable;
    const char* belowHome; // the default, below the home directory
};

// In XdgHome's order.
constexpr XdgPlace XDG_PLACES[] = {
    {"XDG_CONFIG_HOME", "/.config"},
    {"XDG_DATA_HOME", "/.local/share"},
    {"XDG_STATE_HOME", "/.local/state"},
    {"XDG_CACHE_HOME", "/.cache"},
};

} // namespace

// An empty HOME counts as unset; then the user database is asked, and "/" is the last resort.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    const struct passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/";
}

std::string withHomeDirectory(const std::string& path) {
    if (path == "~") return homeDirectory();
    // Dropping only the "~" keeps the slash: "~/x" under /home/u gives /home/u/x, while "~u/x"
    // stays as it is.
    if (path.rfind("~/", 0) == 0) return homeDirectory() + path.substr(1);
    return path;
}

std::string xdgHome(XdgHome home) {
    // The enum value is the index, so both orders must change together.
    const XdgPlace& place = XDG_PLACES[static_cast<size_t>(home)];
    const char* value = std::getenv(place.variable);
    if (value != nullptr && value[0] == '/') return value;
    return homeDirectory() + place.belowHome;
}

std::string userConfigurationPath() { return xdgHome(XdgHome::Config) + CONFIGURATION_FILE; }
