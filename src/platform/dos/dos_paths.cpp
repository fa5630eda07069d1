#include "platform/dos/dos_paths.h"

#include "platform/dos/dos.h"
#include "platform/text/cp437.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/text/escaped_text.h"
#include "platform/text/split_text.h"
#include "platform/text/host_paths.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

constexpr int DEFAULT_DRIVE_INDEX = 'C' - 'A';

struct Drive {
    bool mapped = false;
    std::string hostRoot;
    DosLocation current;
};

Drive drives[DRIVE_COUNT];
int currentIndex = DEFAULT_DRIVE_INDEX;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> splitComponents(const std::string& text) { return splitAt(text, "\\/", EmptyParts::Drop); }

// Gives an absolute path with symbolic links resolved, or an empty text when that fails, as for a
// path that does not exist. Drive roots and the paths to locate both pass through it, which is
// what lets locateHostPath compare them as text.
std::string canonicalHostPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return {};
    return resolved;
}

// The index is used unchecked, so callers must pass one within the table. On failure the drive
// stays as it was; on success an earlier mapping of the same letter is replaced.
bool mapDrive(int index, const std::string& hostPath) {
    std::string root = canonicalHostPath(hostPath);
    struct stat status;
    if (root.empty() || stat(root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    drives[index].mapped = true;
    drives[index].hostRoot = root;
    drives[index].current = DosLocation{index, {}, {}, true};
    return true;
}

// A component typed on the console is code page 437; host names are UTF-8.
std::string utf8OfCp437(const std::string& text) {
    std::string out;
    for (unsigned char byte : text) out += byte < 0x80 ? std::string(1, static_cast<char>(byte)) : utf8Of(cp437ToUnicode(byte));
    return out;
}

const DirEntryInfo* findByHostNameIgnoringCase(const DirListing& listing, const std::string& name) {
    for (const DirEntryInfo& entry : listing.entries)
        if (equalInAnyCase(entry.hostName, name)) return &entry;
    return nullptr;
}

// Finds the entry for one component: by DOS name, then by host name as
// typed, then by host name in any case.
const DirEntryInfo* findComponent(const DirListing& listing, const std::string& component) {
    // The first test that succeeds wins, so a DOS name takes precedence over another entry's host
    // name. The bytes as given are tried before the converted ones because components coming from
    // locateHostPath are host names already.
    if (const DirEntryInfo* entry = findEntryByDosName(listing, component)) return entry;
    if (const DirEntryInfo* entry = findEntryByHostName(listing, component)) return entry;
    std::string hostForm = utf8OfCp437(component);
    if (const DirEntryInfo* entry = findEntryByHostName(listing, hostForm)) return entry;
    return findByHostNameIgnoringCase(listing, hostForm);
}

// The entry of one component in the directory at the location, with the
// listing that holds it; null when the location is no directory or the
// component is not there.
const DirEntryInfo* entryAt(const DosLocation& location, const std::string& component,
                            std::shared_ptr<const DirListing>& listing) {
    if (!location.isDirectory) return nullptr;
    // The returned entry points into this listing, so the caller's shared pointer has to be held
    // for as long as the entry is used.
    listing = listHostDirectory(hostPathOf(location));
    return listing ? findComponent(*listing, component) : nullptr;
}

bool descend(DosLocation& location, const std::string& component) {
    std::shared_ptr<const DirListing> listing;
    const DirEntryInfo* entry = entryAt(location, component, listing);
    if (entry == nullptr) return false;
    // Both lists grow together and stay equally long; the ".." step of resolveDosPath relies on
    // this when it pops both.
    location.hostComponents.push_back(entry->hostName);
    location.dosComponents.push_back(entry->dosName);
    // A file ends the walk, as entryAt finds nothing below a location that is no directory.
    location.isDirectory = (entry->attributes & ATTR_DIRECTORY) != 0;
    return true;
}

// A directory on the way to a host path, entered by its host name alone
// once the host says it is a directory: its DOS name is left empty until a
// DOS path is asked for, so that reaching a directory does not list every
// parent (a /tmp of thousands) to name the ones above it.
bool descendUnnamed(DosLocation& location, const std::string& component) {
    if (!location.isDirectory || component == "." || component == "..") return false;
    std::string path = hostPathOf(location);
    appendHostComponent(path, component);
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    location.hostComponents.push_back(component);
    location.dosComponents.emplace_back();
    return true;
}

// The DOS name of the location's component, from its parent's listing when
// it was left unnamed; its host name in capitals if it is gone from there.
std::string dosNameOfComponent(const DosLocation& location, size_t index) {
    if (!location.dosComponents[index].empty()) return location.dosComponents[index];
    std::string parent = drives[location.driveIndex].hostRoot;
    for (size_t i = 0; i < index; ++i) appendHostComponent(parent, location.hostComponents[i]);
    std::shared_ptr<const DirListing> listing = listHostDirectory(parent);
    const DirEntryInfo* entry = listing ? findEntryByHostName(*listing, location.hostComponents[index]) : nullptr;
    return entry != nullptr ? entry->dosName : upperCaseAscii(location.hostComponents[index]);
}

int firstMappedDrive() {
    for (int index = 0; index < DRIVE_COUNT; ++index)
        if (drives[index].mapped) return index;
    return -1;
}

} // namespace

void configureDrives(const char* driveMap) {
    for (Drive& drive : drives) drive = Drive{};
    for (const std::string& item : splitAt(driveMap == nullptr ? "" : driveMap, ";", EmptyParts::Drop)) {
        // The size test comes first so that both indexed characters exist; "C=" alone is refused
        // for want of a path.
        bool wellFormed = item.size() > 2 && driveIndexOfLetter(item[0]) >= 0 && item[1] == '=';
        if (!wellFormed || !mapDrive(driveIndexOfLetter(item[0]), item.substr(2)))
            std::fprintf(stderr, "kerdal: drive map entry \"%s\" ignored\n", escapedForTerminal(item).c_str());
    }
    // Applies as well when entries were given but none could be mapped. The lowest mapped letter
    // then becomes the current drive.
    if (firstMappedDrive() < 0) mapDrive(DEFAULT_DRIVE_INDEX, "/");
    currentIndex = firstMappedDrive();
}

namespace {

// Where the host path stands; with a directory wanted, the last component
// too is entered by its host name, and named when a DOS path is asked for.
bool locateOnDrives(const std::string& hostPath, DosLocation& location, bool directoryWanted) {
    std::string here = canonicalHostPath(hostPath);
    int bestDrive = -1;
    size_t bestLength = 0;
    for (int index = 0; index < DRIVE_COUNT; ++index) {
        const std::string& root = drives[index].hostRoot;
        if (!drives[index].mapped || here.empty()) continue;
        bool holds = root == "/" || here == root || (here.compare(0, root.size(), root) == 0 && here[root.size()] == '/');
        if (holds && (bestDrive < 0 || root.size() > bestLength)) {
            bestDrive = index;
            bestLength = root.size();
        }
    }
    if (bestDrive < 0) return false;
    location = DosLocation{bestDrive, {}, {}, true};
    std::string relative = drives[bestDrive].hostRoot == "/" ? here : here.substr(bestLength);
    std::vector<std::string> components = splitComponents(relative);
    for (size_t i = 0; i < components.size(); ++i) {
        // The last component is found in its directory's listing: it may be
        // a file, and what the listing does not show is not there.
        if ((i + 1 < components.size() || directoryWanted) && descendUnnamed(location, components[i])) continue;
        if (!descend(location, components[i])) return false;
    }
    return true;
}

} // namespace

bool locateHostPath(const std::string& hostPath, DosLocation& location) { return locateOnDrives(hostPath, location, false); }

bool setCurrentFromHost(const std::string& hostDirectory) {
    DosLocation location;
    if (!locateOnDrives(hostDirectory, location, true) || !location.isDirectory) return false;
    drives[location.driveIndex].current = location;
    currentIndex = location.driveIndex;
    return true;
}

int driveIndexOfLetter(char letter) {
    return isAsciiLetter(static_cast<unsigned char>(letter)) ? upperAscii(letter) - 'A' : -1;
}

bool driveMapped(int driveIndex) {
    return driveIndex >= 0 && driveIndex < DRIVE_COUNT && drives[driveIndex].mapped;
}

int currentDriveIndex() { return currentIndex; }

// Hands out a reference into the drive table, so a later change of that drive's directory shows
// through it. The index is not checked.
const DosLocation& driveCurrentDirectory(int driveIndex) { return drives[driveIndex].current; }

bool resolveDosPath(const std::string& path, DosLocation& location) {
    std::string rest = path;
    int driveIndex = currentIndex;
    // "D:GAMES" starts in the current directory of D: and "D:\GAMES" at its root; without a letter
    // the current drive applies. An empty rest names the starting directory itself.
    if (path.size() >= 2 && path[1] == ':' && driveIndexOfLetter(path[0]) >= 0) {
        driveIndex = driveIndexOfLetter(path[0]);
        rest = path.substr(2);
    }
    if (!driveMapped(driveIndex)) return false;
    if (!rest.empty() && isSeparator(rest[0])) {
        location = DosLocation{driveIndex, {}, {}, true};
    } else {
        location = drives[driveIndex].current;
    }
    for (const std::string& component : splitComponents(rest)) {
        if (component == ".") continue;
        if (component == "..") {
            if (!location.isDirectory) return false;
            // At the root there is nothing to pop, so ".." stays there and cannot climb above the
            // drive's host directory.
            if (!location.hostComponents.empty()) {
                location.hostComponents.pop_back();
                location.dosComponents.pop_back();
            }
            continue;
        }
        // The location then keeps the components found so far, so callers should use it only when
        // the result is true.
        if (!descend(location, component)) return false;
    }
    return true;
}

namespace {

// Drive prefixes, separators and the two dot names need the full walk of resolveDosPath; what
// remains is a single entry to look up.
bool isPlainName(const std::string& path) {
    if (path.empty() || path == "." || path == "..") return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    return path.find_first_of("\\/") == std::string::npos;
}

} // namespace

std::string hostPathOfDosName(const std::string& path) {
    if (isPlainName(path) && driveMapped(currentIndex)) {
        std::shared_ptr<const DirListing> listing;
        const DirEntryInfo* entry = entryAt(drives[currentIndex].current, path, listing);
        return entry != nullptr ? joinHostPath(listing->hostPath, entry->hostName) : std::string{};
    }
    DosLocation location;
    return resolveDosPath(path, location) ? hostPathOf(location) : std::string{};
}

// The separator stays with the directory, so "\DOOM.WAD" gives "\", the root, and not an empty
// text, which would resolve to the current directory. "D:DOOM.WAD" gives "D:" and "DOOM.WAD".
void splitLastComponent(const std::string& path, std::string& directory, std::string& last) {
    size_t cut = path.find_last_of("\\/");
    size_t driveEnd = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    if (cut == std::string::npos) {
        directory = path.substr(0, driveEnd);
        last = path.substr(driveEnd);
        return;
    }
    directory = path.substr(0, cut + 1);
    last = path.substr(cut + 1);
}

// Needs a location whose drive index is within the table, which the -1 of a default DosLocation is
// not.
std::string hostPathOf(const DosLocation& location) {
    std::string path = drives[location.driveIndex].hostRoot;
    for (const std::string& component : location.hostComponents) appendHostComponent(path, component);
    return path;
}

std::string dosPathOf(const DosLocation& location) {
    std::string path(1, static_cast<char>('A' + location.driveIndex));
    path += ":\\";
    for (size_t i = 0; i < location.dosComponents.size(); ++i) {
        if (i > 0) path += '\\';
        path += dosNameOfComponent(location, i);
    }
    return path;
}

const DosLocation& namedCurrentDirectory(int driveIndex) {
    DosLocation& current = drives[driveIndex].current;
    for (size_t i = 0; i < current.dosComponents.size(); ++i)
        if (current.dosComponents[i].empty()) current.dosComponents[i] = dosNameOfComponent(current, i);
    return current;
}

// Leaves the current drive alone; selectDrive changes that one, and ignores a drive that is not
// mapped.
void setDriveCurrentDirectory(const DosLocation& location) { drives[location.driveIndex].current = location; }

void selectDrive(int driveIndex) {
    if (driveMapped(driveIndex)) currentIndex = driveIndex;
}

std::string hostPathOfCurrentDirectory() { return hostPathOf(driveCurrentDirectory(currentDriveIndex())); }
