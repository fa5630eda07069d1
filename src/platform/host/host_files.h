// Reading and tidying the host's own files outside the DOS view: the
// files a game leaves in Kerdal's directories, the saves of a port.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct HostFile {
    std::string name;
    uint64_t size = 0;
    int64_t modified = 0; // seconds since 1970
};

// The regular files of the directory (links not followed), at most that
// many, in no order; none when it cannot be read.
std::vector<HostFile> regularFilesIn(const std::string& directory, size_t most);
struct WalkedFile {
    std::string path;
    uint64_t size = 0;
    int64_t modifiedNanoseconds = 0;
    uint64_t inode = 0;
};
// Hands on every regular file below the directory whose name ends in the
// suffixes (any case): links are never followed, nothing on another file
// system is entered, each directory is read once and no deeper than
// HOST_WALK_DEPTH. Counts the directories that could not be read.
constexpr int HOST_WALK_DEPTH = 64;
void walkFilesBelow(const std::string& directory, const std::vector<std::string>& suffixes,
                    const std::function<void(const WalkedFile&)>& visit, size_t& unreadable);
// The names of the directories in the directory (links followed, as a
// library folder may be one), at most that many, in no order.
std::vector<std::string> directoriesIn(const std::string& directory, size_t most);
// The first bytes of a regular file, at most that many; nothing for a
// FIFO, a device, a link or a file that cannot be read.
std::optional<std::string> readFileStart(const std::string& path, size_t most);
// Removes the file; false when it was not there or could not be removed.
bool removeHostFile(const std::string& path);
// Removes the directory when it is empty.
void removeEmptyDirectory(const std::string& path);
