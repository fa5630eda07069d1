// Current drive and directory services, and the start of the DOS layer.
#include "platform/dos/dos.h"
#include "platform/archive/zip_archive.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Unset, the variable makes getenv give null, the same argument initDosLayerOnHostRoot passes on
// purpose.
constexpr char DRIVE_MAP_VARIABLE[] = "KERDAL_DRIVES";
}

// The map must be configured before setCurrentFromHost, which looks for the working directory on
// the mapped drives. When no drive holds it, the start goes on with the current drive as it
// stands, after a note on stderr.
void initDosLayer() {
    configureDrives(std::getenv(DRIVE_MAP_VARIABLE));
    char* here = getcwd(nullptr, 0);
    bool held = here != nullptr && setCurrentFromHost(here);
    // The path is escaped because a directory name may hold control bytes that would act on the
    // terminal. The drive letter is counted from A, so index 2 prints as C.
    if (!held)
        std::fprintf(stderr, "kerdal: the working directory %s lies on no mapped drive; starting at %c:\\\n",
                     here != nullptr ? escapedForTerminal(here).c_str() : "(unknown)", 'A' + currentDriveIndex());
    // Freed only now, as the note above still reads it; after a failed getcwd this frees null,
    // which does nothing.
    std::free(here);
}

// Ignores the environment's drive map, and says nothing when the working directory cannot be made
// current.
void initDosLayerOnHostRoot() {
    configureDrives(nullptr);
    char* here = getcwd(nullptr, 0);
    if (here != nullptr) setCurrentFromHost(here);
    std::free(here);
}

namespace {

// The name the file of that host path has in its directory's listing: an
// archive entry's is the archive's name, "/" and the entry's; an archive
// stands for its first WAD. Empty, with the reason, when there is none.
bool listedNameOf(const std::string& hostPath, std::string& directory, std::string& name, std::string& reason) {
    std::string archivePath, entryName;
    // A path into an archive names nothing that stat could find, so it is split before the host is
    // asked. "/w/a.zip/b.wad" gives the directory "/w" and the name "a.zip/b.wad".
    if (splitArchiveEntryPath(hostPath, archivePath, entryName)) {
        directory = hostDirectoryOf(archivePath);
        name = hostBaseNameOf(archivePath) + "/" + entryName;
        return true;
    }
    struct stat status;
    if (stat(hostPath.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? "a directory" : "not a regular file";
        return false;
    }
    directory = hostDirectoryOf(hostPath);
    name = hostBaseNameOf(hostPath);
    if (!isZipArchiveName(name)) return true;
    std::vector<std::string> wads = archiveWadPaths(hostPath);
    // The archive is opened here only to word the reason: one that lists well has no WAD to offer,
    // one that does not brings its own failure text.
    if (wads.empty()) {
        Result<std::vector<ArchiveEntry>> entries = listArchive(hostPath);
        reason = entries.ok() ? "an archive without WAD files" : entries.failure;
        return false;
    }
    // The paths begin with hostPath and a slash, hence the + 1: for "/w/a.zip" the first path
    // "/w/a.zip/b.wad" leaves "b.wad", and the name becomes "a.zip/b.wad".
    name = name + "/" + wads.front().substr(hostPath.size() + 1);
    return true;
}

} // namespace

// Works from the listing of the directory that holds the archive, where entries stand under
// "archive/entry" host names. The paths keep the listing's order, which decides what the first WAD
// is for the callers; hidden entries are left out.
std::vector<std::string> archiveWadPaths(const std::string& archivePath) {
    std::vector<std::string> paths;
    auto listing = listHostDirectory(hostDirectoryOf(archivePath));
    if (!listing) return paths;
    // The slash belongs to the prefix, so that entries of "a.zip.zip" are not taken for those of
    // "a.zip".
    std::string prefix = hostBaseNameOf(archivePath) + "/";
    for (const DirEntryInfo& entry : listing->entries)
        if (isArchiveEntry(entry) && !(entry.attributes & ATTR_HIDDEN) && entry.hostName.compare(0, prefix.size(), prefix) == 0)
            paths.push_back(archivePath + "/" + entry.hostName.substr(prefix.size()));
    return paths;
}

namespace {

// The DOS name the listing gives the first WAD of the archive, or empty.
std::string firstWadOfArchive(const std::string& archivePath) {
    // Turns the first host path back into the "archive/entry" name the listing knows, since the
    // DOS name can only be read from the listed entry.
    std::vector<std::string> wads = archiveWadPaths(archivePath);
    if (wads.empty()) return {};
    auto listing = listHostDirectory(hostDirectoryOf(archivePath));
    const DirEntryInfo* entry =
        listing ? findEntryByHostName(*listing, hostBaseNameOf(archivePath) + "/" + wads.front().substr(archivePath.size() + 1)) : nullptr;
    return entry != nullptr ? entry->dosName : std::string();
}

// The DOS name the listing gives a pk3 as a WAD, or empty.
std::string listedNameOfPk3(const std::string& pk3Path) {
    auto listing = listHostDirectory(hostDirectoryOf(pk3Path));
    if (!listing) return {};
    std::string hostName = hostBaseNameOf(pk3Path);
    // Only entries from sortedEntries on are compared, by exact host name; an entry of the same
    // name before that index is passed by.
    for (size_t i = listing->sortedEntries; i < listing->entries.size(); ++i)
        if (listing->entries[i].hostName == hostName) return listing->entries[i].dosName;
    return {};
}

} // namespace

// The drive and directory change only once the listing is known to hold the name, so a failure up
// to there leaves them as they were. The reason is set on failure alone.
bool enterDirectoryOfFile(const std::string& hostPath, FindRecord& record, std::string& reason) {
    std::string directory, name;
    if (!listedNameOf(hostPath, directory, name, reason)) return false;
    DosLocation location;
    auto listing = locateHostPath(directory, location) ? listHostDirectory(hostPathOf(location)) : nullptr;
    const DirEntryInfo* entry = listing ? findEntryByHostName(*listing, name) : nullptr;
    if (entry == nullptr) {
        reason = listing ? "it is not listed in its directory" : "its directory cannot be listed";
        return false;
    }
    setDriveCurrentDirectory(location);
    selectDrive(location.driveIndex);
    // The bare DOS name is searched in the current directory of the current drive, so both must be
    // set first. ATTR_HIDDEN lets a hidden file be found too.
    if (findFirst(entry->dosName.c_str(), ATTR_HIDDEN, &record) != 0) {
        reason = "it cannot be found again in its directory";
        return false;
    }
    return true;
}

// With a null buffer the size is ignored and the caller owns a malloc copy, to be given to
// releaseText. Otherwise the size must cover the terminator as well: a path of 10 characters needs
// 11, and a smaller buffer is left untouched and gives null.
char* currentDirectory(char* buffer, size_t size) {
    std::string path = dosPathOf(namedCurrentDirectory(currentDriveIndex()));
    if (buffer == nullptr) {
        char* copy = static_cast<char*>(std::malloc(path.size() + 1));
        if (copy != nullptr) std::memcpy(copy, path.c_str(), path.size() + 1);
        return copy;
    }
    if (path.size() + 1 > size) return nullptr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

void releaseText(char* text) { std::free(text); }

std::string currentDirectoryText() {
    char* path = currentDirectory(nullptr, 0);
    // Null here means the copy could not be allocated; the text is then empty.
    std::string text = path != nullptr ? path : "";
    releaseText(path);
    return text;
}

namespace {

// Reading is needed to list the directory, searching to reach what it holds; either one alone is
// not enough.
bool canBeCurrent(const DosLocation& location) {
    return location.isDirectory && access(hostPathOf(location).c_str(), R_OK | X_OK) == 0;
}

// A leading "/" marks a host path here, although resolveDosPath takes it as a separator too. So
// "/games" is looked up on the host, while changeDirectory resolves the same text as a DOS path.
bool locateDirectoryArgument(const std::string& path, DosLocation& location) {
    bool found = !path.empty() && (path[0] == '/' ? locateHostPath(path, location) : resolveDosPath(path, location));
    return found && canBeCurrent(location);
}

} // namespace

// Gives 0 on success and -1 otherwise, with nothing changed. Unlike enterDirectoryArgument it does
// not select the drive the path names.
int changeDirectory(const char* path) {
    if (path == nullptr || *path == '\0') return -1;
    DosLocation location;
    // A directory that cannot be searched and listed cannot be current.
    if (!resolveDosPath(path, location) || !canBeCurrent(location)) return -1;
    setDriveCurrentDirectory(location);
    return 0;
}

// Only translates: the current drive and directory stay, and dosPath is written on success alone.
bool dosPathOfDirectory(const std::string& path, std::string& dosPath) {
    DosLocation location;
    if (!locateDirectoryArgument(path, location)) return false;
    dosPath = dosPathOf(location);
    return true;
}

bool enterDirectoryArgument(const std::string& path) {
    DosLocation location;
    if (!locateDirectoryArgument(path, location)) return false;
    setDriveCurrentDirectory(location);
    selectDrive(location.driveIndex);
    return true;
}

// Sorts an argument without entering it. A directory fills dosDirectory, a WAD file fills both
// texts, and the other results leave both as they were.
ListingArgument listingArgumentOf(const std::string& path, std::string& dosDirectory, std::string& dosFileName) {
    DosLocation location;
    bool found = !path.empty() && (path[0] == '/' ? locateHostPath(path, location) : resolveDosPath(path, location));
    if (!found) return ListingArgument::Unlistable;
    if (location.isDirectory) {
        if (!canBeCurrent(location)) return ListingArgument::Unlistable;
        dosDirectory = dosPathOf(location);
        return ListingArgument::Directory;
    }
    // The DOS components can be empty, so the name may be too; an archive or pk3 gets its name
    // from the listing below.
    std::string name = location.dosComponents.empty() ? std::string() : location.dosComponents.back();
    // An archive stands for its first WAD, a pk3 for itself under its WAD name.
    if (isZipArchiveName(location.hostComponents.back())) name = firstWadOfArchive(hostPathOf(location));
    if (isPk3Name(location.hostComponents.back())) name = listedNameOfPk3(hostPathOf(location));
    // An archive without a listed WAD arrives here with an empty name and counts as another file.
    if (name.empty() || !matchesWildcard(name, "*.WAD")) return ListingArgument::OtherFile;
    // Without its last component the location names the directory of the file. The flag has to
    // follow, as canBeCurrent refuses a location that is no directory.
    location.dosComponents.pop_back();
    location.hostComponents.pop_back();
    location.isDirectory = true;
    if (!canBeCurrent(location)) return ListingArgument::Unlistable;
    dosDirectory = dosPathOf(location);
    dosFileName = name;
    return ListingArgument::WadFile;
}

std::vector<std::pair<std::string, std::string>> unreadableArchivesHere() {
    auto listing = listHostDirectory(hostPathOf(driveCurrentDirectory(currentDriveIndex())));
    return listing ? listing->unreadableArchives : std::vector<std::pair<std::string, std::string>>{};
}

// Empty for a regular file, a directory and a path that cannot be examined. Links are followed, so
// a link to a FIFO counts as one.
std::string kindOfOddFile(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return {};
    if (S_ISFIFO(status.st_mode)) return "a named pipe (FIFO)";
    if (S_ISSOCK(status.st_mode)) return "a socket";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device";
    return {};
}

// Only an absolute path can be put to the host for a reason. errno is read right after the call
// that failed; a path that passes both checks, such as a readable directory on no mapped drive,
// gets the general answer.
std::string whyNotListable(const std::string& path) {
    if (path.empty() || path[0] != '/') return "no such directory on the drives";
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (access(path.c_str(), R_OK | X_OK) != 0) return std::strerror(errno);
    return "it cannot be searched and listed";
}

void writeNote(const std::string& text) { std::fprintf(stderr, "kerdal: %s\n", escapedForTerminal(text).c_str()); }

std::string hostPathOfDosPath(const char* path) { return path != nullptr ? hostPathOfDosName(path) : std::string{}; }

std::string dosPathOfHostPath(const std::string& hostPath) {
    DosLocation location;
    return locateHostPath(hostPath, location) ? dosPathOf(location) : std::string{};
}

// Drive numbers count from 1 here and indexes from 0: 3 is index 2, C:. currentDrive adds the 1
// back.
void setDrive(int driveNumber) { selectDrive(driveNumber - 1); }

int currentDrive() { return currentDriveIndex() + 1; }
