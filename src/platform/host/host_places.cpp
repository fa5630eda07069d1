/*
 * Works out the user's home and configuration paths from the environment, reading it afresh at
 * each call. The home directory is the base of the other two: it replaces a leading tilde and
 * stands in when XDG_CONFIG_HOME is unusable.
 */
#include "platform/host/host_places.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {
constexpr char CONFIGURATION_FILE[] = "/kerdal/KERDAL.CFG";
constexpr char DEFAULT_CONFIG_HOME[] = "/.config";
} // namespace

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    // With HOME unset or empty the password database answers, and the root directory is the last
    // resort.
    const struct passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/";
}

std::string withHomeDirectory(const std::string& path) {
    if (path == "~") return homeDirectory();
    // Dropping just the tilde keeps the slash: "~/x" with home "/home/u" gives "/home/u/x". A form
    // such as "~other/x" is left as it is.
    if (path.rfind("~/", 0) == 0) return homeDirectory() + path.substr(1);
    return path;
}

std::string userConfigurationPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // The convention ignores a relative XDG_CONFIG_HOME.
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + CONFIGURATION_FILE;
    return homeDirectory() + DEFAULT_CONFIG_HOME + CONFIGURATION_FILE;
}
