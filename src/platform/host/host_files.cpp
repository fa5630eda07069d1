/*
 * Lists single directories, walks directory trees for files with given suffixes, reads the start
 * of a file, and removes files and empty directories. The listings stop at a limit set by the
 * caller, and the walk stops at a fixed depth and at the border of the starting filesystem.
 * Failures come back as empty results, a false or a count, except that a failed directory removal
 * goes unreported. Directory streams own their descriptors once opened, so a descriptor is closed
 * by hand only where no stream took it over.
 */
#include "platform/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <algorithm>
#include <set>
#include <utility>

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

} // namespace

// The limit counts the regular files kept, not the entries read. Links are not followed, neither
// as the directory itself nor as an entry in it.
std::vector<HostFile> regularFilesIn(const std::string& directory, size_t most) {
    std::vector<HostFile> files;
    int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return files;
    std::unique_ptr<DIR, DirectoryCloser> listing(fdopendir(descriptor));
    // A failed fdopendir leaves the descriptor with the caller; after success closedir closes it
    // with the stream.
    if (listing == nullptr) {
        close(descriptor);
        return files;
    }
    while (files.size() < most) {
        const dirent* entry = readdir(listing.get());
        if (entry == nullptr) break;
        struct stat status {};
        if (fstatat(dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        files.push_back({entry->d_name, static_cast<uint64_t>(status.st_size), static_cast<int64_t>(status.st_mtime)});
    }
    return files;
}

namespace {

// Shared by all levels of one walk. The visitor and the counter are references to the caller's
// own, so they must outlive it.
struct Walk {
    std::vector<std::string> suffixes;
    const std::function<void(const WalkedFile&)>& visit;
    size_t& unreadable;
    dev_t device = 0;
    // Device and inode of the directories entered, so that one reachable by two paths is walked
    // once.
    std::set<std::pair<dev_t, ino_t>> seen;
};

// Folds ASCII letters only, whatever the locale. For "DOOM.WAD" and ".wad" the comparison starts
// at 8 - 4 = 4.
bool endsWithInAnyCase(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char a = name[name.size() - suffix.size() + i];
        char b = suffix[i];
        if ((a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) != (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b)) return false;
    }
    return true;
}

// Takes over the descriptor, also on failure. Files are visited while reading; subdirectories wait
// until the listing has been read to its end.
void walkDirectory(Walk& walk, int descriptor, const std::string& path, int depth) {
    std::unique_ptr<DIR, DirectoryCloser> listing(fdopendir(descriptor));
    if (listing == nullptr) {
        close(descriptor);
        ++walk.unreadable;
        return;
    }
    std::vector<std::string> subdirectories;
    while (const dirent* entry = readdir(listing.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        if (fstatat(dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::string child = path + "/" + name;
        // The status is of the entry itself, so a link is neither a directory nor a regular file
        // here. A directory on another device is a mount point and is not entered.
        if (S_ISDIR(status.st_mode) && status.st_dev == walk.device) subdirectories.push_back(name);
        else if (S_ISREG(status.st_mode) &&
                 std::any_of(walk.suffixes.begin(), walk.suffixes.end(),
                             [&](const std::string& suffix) { return endsWithInAnyCase(name, suffix); }))
            walk.visit({child, static_cast<uint64_t>(status.st_size),
                        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                        static_cast<uint64_t>(status.st_ino)});
    }
    // The start is depth 0; at the last depth files are still visited, but nothing below is
    // opened.
    if (depth >= HOST_WALK_DEPTH) return;
    for (const std::string& name : subdirectories) {
        // Opened relative to the parent's stream, which stays open during the recursion: one
        // descriptor is held per level. O_NOFOLLOW refuses a link put in the directory's place
        // since it was listed.
        int child = openat(dirfd(listing.get()), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        struct stat status {};
        // The insert runs last, on a valid status only. A directory that cannot be opened is
        // counted, one already seen is just closed.
        if (child < 0 || fstat(child, &status) != 0 || !walk.seen.insert({status.st_dev, status.st_ino}).second) {
            if (child < 0) ++walk.unreadable;
            else close(child);
            continue;
        }
        walkDirectory(walk, child, path + "/" + name, depth + 1);
    }
}

} // namespace

// The starting directory may itself be a link, unlike those below it. The unreadable count is
// added to, never reset here.
void walkFilesBelow(const std::string& directory, const std::vector<std::string>& suffixes,
                    const std::function<void(const WalkedFile&)>& visit, size_t& unreadable) {
    int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        if (descriptor >= 0) close(descriptor);
        ++unreadable;
        return;
    }
    Walk walk{suffixes, visit, unreadable, status.st_dev, {}};
    walk.seen.insert({status.st_dev, status.st_ino});
    // The root goes in as an empty path, so that its children become "/name" and not "//name".
    walkDirectory(walk, descriptor, directory == "/" ? "" : directory, 0);
}

// Links are followed here, unlike in regularFilesIn: a link to a directory is listed under its own
// name.
std::vector<std::string> directoriesIn(const std::string& directory, size_t most) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirectoryCloser> listing(opendir(directory.c_str()));
    if (listing == nullptr) return names;
    while (names.size() < most) {
        const dirent* entry = readdir(listing.get());
        if (entry == nullptr) break;
        std::string name = entry->d_name;
        struct stat status {};
        if (name == "." || name == ".." || fstatat(dirfd(listing.get()), entry->d_name, &status, 0) != 0 ||
            !S_ISDIR(status.st_mode))
            continue;
        names.push_back(name);
    }
    return names;
}

// No value means the file could not be opened or is not a regular one; an empty file gives an
// empty string.
std::optional<std::string> readFileStart(const std::string& path, size_t most) {
    // Non-blocking, so that a FIFO planted there never holds the program.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return std::nullopt;
    }
    std::string bytes(most, '\0');
    size_t have = 0;
    // A read may bring less than was asked, so it is repeated until the limit or the end. An error
    // also ends it and keeps the bytes read so far.
    while (have < most) {
        ssize_t got = read(descriptor, bytes.data() + have, most - have);
        if (got <= 0) break;
        have += static_cast<size_t>(got);
    }
    close(descriptor);
    bytes.resize(have);
    return bytes;
}

bool removeHostFile(const std::string& path) { return unlink(path.c_str()) == 0; }

// rmdir refuses a directory that still holds something, so calling this on one in use leaves it as
// it is.
void removeEmptyDirectory(const std::string& path) { rmdir(path.c_str()); }
