#include "platform/host/source_ports.h"

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/host/game_places.h"
#include "platform/host/host_places.h"
#include "platform/text/split_text.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char PORT_VARIABLE[] = "DOOMPORT";
constexpr char PORT_LINK[] = "/.doomport";
// Debian's alternatives link first, then the ports Freedoom's own launcher
// tries, then two more that Debian packages.
constexpr const char* WELL_KNOWN_PORTS[] = {"doom",           "odamex",      "gzdoom",    "crispy-doom",
                                            "chocolate-doom", "prboom-plus", "dsda-doom", "woof"};
constexpr const char* DOOM1_IWADS[] = {"doom.wad", "doomu.wad", "freedoom1.wad"};
constexpr const char* DOOM2_IWADS[] = {"doom2.wad", "freedoom2.wad"};

bool isRunnable(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> programDirectories() {
    const char* path = std::getenv("PATH");
    std::vector<std::string> directories;
    for (std::string& directory : splitAt(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ":", EmptyParts::Keep))
        directories.push_back(directory.empty() ? "." : directory);
    for (const std::string& directory : gameProgramDirectories()) directories.push_back(directory);
    return directories;
}

// The game starts in its own directory, so a relative path is made absolute.
std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    return getcwd(here, sizeof(here)) != nullptr ? joinHostPath(here, path) : path;
}

} // namespace

bool findHostProgram(const std::string& name, std::string& found) {
    for (const std::string& directory : programDirectories()) {
        std::string candidate = joinHostPath(directory, name);
        if (isRunnable(candidate)) {
            found = absolutePath(candidate);
            return true;
        }
    }
    return false;
}

namespace {

HostFileChoice chosen(const std::string& path) { return HostFileChoice{true, path, {}}; }
HostFileChoice notChosen(const std::string& failure) { return HostFileChoice{false, {}, failure}; }

HostFileChoice portOfVariable(const std::string& value) {
    std::string path;
    if (value.find('/') != std::string::npos ? isRunnable(value) : findHostProgram(value, path))
        return chosen(path.empty() ? absolutePath(value) : path);
    return notChosen("DOOMPORT names " + value + ", which is no program that can be run");
}

std::vector<std::string> iwadDirectories(const std::string& gameDirectory) {
    std::vector<std::string> directories{gameDirectory};
    if (const char* directory = std::getenv("DOOMWADDIR"); directory != nullptr && directory[0] != '\0')
        directories.push_back(directory);
    if (const char* path = std::getenv("DOOMWADPATH"); path != nullptr)
        for (std::string& directory : splitAt(path, ":", EmptyParts::Drop)) directories.push_back(directory);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    directories.push_back((dataHome != nullptr && dataHome[0] == '/' ? std::string(dataHome)
                                                                        : homeDirectory() + "/.local/share") +
                          "/games/doom");
    for (const std::string& directory : systemIwadDirectories()) directories.push_back(directory);
    return directories;
}

// The regular file of the directory whose name is the wanted one in any case.
bool fileNamedInAnyCase(const std::string& directory, const std::string& wanted, std::string& found) {
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return false;
    bool match = false;
    while (const struct dirent* entry = readdir(listing)) {
        if (lowerCaseAscii(entry->d_name) != wanted) continue;
        std::string candidate = joinHostPath(directory, entry->d_name);
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            found = candidate;
            match = true;
            break;
        }
    }
    closedir(listing);
    return match;
}

template <size_t N>
std::string listed(const char* const (&names)[N], const char* conjunction) {
    std::string text;
    for (size_t i = 0; i < N; ++i) text += (i == 0 ? "" : i + 1 == N ? conjunction : ", ") + std::string(names[i]);
    return text;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
    return text;
}

} // namespace

HostFileChoice chooseSourcePort() {
    if (const char* variable = std::getenv(PORT_VARIABLE); variable != nullptr && variable[0] != '\0')
        return portOfVariable(variable);
    std::string link = homeDirectory() + PORT_LINK;
    struct stat status;
    if (lstat(link.c_str(), &status) == 0) {
        char target[PATH_MAX];
        if (realpath(link.c_str(), target) != nullptr && isRunnable(target)) return chosen(target);
        return notChosen("~/.doomport points at no program that can be run");
    }
    for (const char* name : WELL_KNOWN_PORTS) {
        std::string path;
        if (findHostProgram(name, path)) return chosen(path);
    }
    return notChosen("no source port is installed (looked for " + listed(WELL_KNOWN_PORTS, " and ") +
                     " on the PATH and in " + listed(gameProgramDirectories()) +
                     "); install one, such as chocolate-doom, or name one in DOOMPORT");
}

HostFileChoice chooseIwad(bool doom2, const std::string& gameDirectory) {
    std::vector<std::string> directories = iwadDirectories(gameDirectory);
    const char* const* names = doom2 ? DOOM2_IWADS : DOOM1_IWADS;
    size_t count = doom2 ? std::size(DOOM2_IWADS) : std::size(DOOM1_IWADS);
    for (size_t i = 0; i < count; ++i) {
        for (const std::string& directory : directories) {
            std::string found;
            if (fileNamedInAnyCase(directory, names[i], found)) return chosen(found);
        }
    }
    std::string wanted = doom2 ? listed(DOOM2_IWADS, " or ") : listed(DOOM1_IWADS, " or ");
    return notChosen(std::string("no ") + (doom2 ? "DOOM 2" : "DOOM") + " IWAD was found (looked for " + wanted +
                     " in " + listed(directories) + "); install the freedoom package, or put " + names[0] +
                     " in one of those places");
}
