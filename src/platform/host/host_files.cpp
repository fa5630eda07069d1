#include "platform/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

} // namespace

std::vector<HostFile> regularFilesIn(const std::string& directory, size_t most) {
    std::vector<HostFile> files;
    int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return files;
    std::unique_ptr<DIR, DirectoryCloser> listing(fdopendir(descriptor));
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

void removeEmptyDirectory(const std::string& path) { rmdir(path.c_str()); }
