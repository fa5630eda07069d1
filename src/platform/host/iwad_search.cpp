/*
 * Finds the IWAD for DOOM or DOOM 2 by trying a short list of file names in a list of directories
 * built from the game directory and the environment. The order of names outranks the order of
 * directories: a better name in the last directory beats a lesser one in the first. The result
 * holds either an absolute path or a sentence telling what was looked for, where, and what to do
 * about it.
 */
#include "platform/host/iwad_search.h"

#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/host/host_places.h"
#include "platform/host/source_ports.h"
#include "platform/text/split_text.h"

#include <cstdlib>
#include <dirent.h>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

// In order of preference, and in lower case because they are compared with lowered directory
// entries. The first name is also the one the failure message suggests.
constexpr const char* DOOM1_IWADS[] = {"doom.wad", "doomu.wad", "doom1.wad", "freedoom1.wad"};
constexpr const char* DOOM2_IWADS[] = {"doom2.wad", "freedoom2.wad"};
constexpr char DEFAULT_DATA_DIRECTORIES[] = "/usr/local/share:/usr/share";

void addSplitPath(const char* path, std::vector<std::string>& directories) {
    // An unset variable adds nothing, so callers can hand over the result of getenv directly.
    if (path == nullptr) return;
    for (std::string& directory : splitAt(path, ":", EmptyParts::Drop)) directories.push_back(directory);
}

// The places in the order the ports search them; the XDG ones as the base
// directory convention has them, relative entries left out.
std::vector<std::string> iwadDirectories(const std::string& gameDirectory) {
    std::vector<std::string> directories{gameDirectory};
    // Taken whole as one directory, unlike DOOMWADPATH, which is split at colons.
    if (const char* directory = std::getenv("DOOMWADDIR"); directory != nullptr && directory[0] != '\0')
        directories.push_back(directory);
    addSplitPath(std::getenv("DOOMWADPATH"), directories);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME set to "/data" gives "/data/games/doom"; unset, empty or relative, it gives
    // way to .local/share in the home directory.
    directories.push_back((dataHome != nullptr && dataHome[0] == '/' ? std::string(dataHome)
                                                                        : homeDirectory() + "/.local/share") +
                          "/games/doom");
    const char* dataDirectories = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset, so the defaults then give four places: games/doom and
    // doom under /usr/local/share, then the same two under /usr/share.
    if (dataDirectories == nullptr || dataDirectories[0] == '\0') dataDirectories = DEFAULT_DATA_DIRECTORIES;
    for (std::string& directory : splitAt(dataDirectories, ":", EmptyParts::Drop)) {
        if (directory[0] != '/') continue;
        directories.push_back(directory + "/games/doom");
        directories.push_back(directory + "/doom");
    }
    return directories;
}

// The regular file of the directory whose name is the wanted one in any case.
bool fileNamedInAnyCase(const std::string& directory, const std::string& wanted, std::string& found) {
    DIR* listing = opendir(directory.c_str());
    // A directory that is missing or unreadable is simply one without a match, so places need not
    // exist to be listed.
    if (listing == nullptr) return false;
    bool match = false;
    while (const struct dirent* entry = readdir(listing)) {
        if (lowerCaseAscii(entry->d_name) != wanted) continue;
        std::string candidate = joinHostPath(directory, entry->d_name);
        struct stat status;
        // stat follows links, so a link to an IWAD counts; a directory of that name is passed over
        // and the scan goes on.
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            found = candidate;
            match = true;
            break;
        }
    }
    closedir(listing);
    return match;
}

// Taking the array by reference keeps its length, which a plain pointer would lose.
template <size_t N>
std::vector<std::string> wordsOf(const char* const (&names)[N]) {
    return std::vector<std::string>(std::begin(names), std::end(names));
}

} // namespace

HostChoice chooseIwad(bool doom2, const std::string& gameDirectory) {
    std::vector<std::string> directories = iwadDirectories(gameDirectory);
    const char* const* names = doom2 ? DOOM2_IWADS : DOOM1_IWADS;
    size_t count = doom2 ? std::size(DOOM2_IWADS) : std::size(DOOM1_IWADS);
    // All directories are tried for one name before the next: doom.wad anywhere wins over
    // freedoom1.wad in the game directory.
    for (size_t i = 0; i < count; ++i) {
        for (const std::string& directory : directories) {
            std::string found;
            // The game starts in its own directory: the path is made absolute.
            if (fileNamedInAnyCase(directory, names[i], found)) return HostChoice{true, absoluteHostPath(found), {}};
        }
    }
    std::string wanted = doom2 ? joinedList(wordsOf(DOOM2_IWADS), " or ") : joinedList(wordsOf(DOOM1_IWADS), " or ");
    return HostChoice{false, {}, std::string("no ") + (doom2 ? "DOOM 2" : "DOOM") + " IWAD was found (looked for " +
                                     wanted + " in " + joinedList(directories) + "); install the freedoom package, or put " +
                                     names[0] + " in one of those places"};
}
