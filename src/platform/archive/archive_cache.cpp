/*
 * Gives an archive entry a file of its own on disk. The path comes first: the entry's host path is
 * split, the archive's state and the entry's stamp are hashed, and the hash names a directory
 * under the cache root. Unpacking reads the entry into memory, returns a file already standing
 * there at the full size, and otherwise frees space and writes. A changed archive hashes to
 * another directory, so the old one is never updated; it stays until eviction reaches it. The file
 * system is the only record: sizes and ages are read from it again at each write.
 */
#include "platform/archive/archive_cache.h"

#include "platform/text/text_hash.h"

#include "platform/archive/zip_archive.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char ARCHIVE_CACHE[] = "/kerdal/archives";
constexpr unsigned CACHE_DIRECTORY_MODE = 0700;

// Cache names stay well inside the 255 bytes a name may have.
constexpr size_t LONGEST_ARCHIVE_STEM = 64;
constexpr size_t LONGEST_ENTRY_NAME = 200;
// Used in the length sum of shortened, so it must equal the number of characters hashOf returns.
constexpr int HEX_DIGITS = TEXT_HASH_DIGITS;

std::string cacheRoot() { return xdgHome(XdgHome::Cache) + ARCHIVE_CACHE; }

std::string hashOf(std::initializer_list<std::string_view> parts) { return textHashOf(parts); }

// The name cut to the length, keeping its extension and standing apart
// by a hash of the whole of it.
std::string shortened(const std::string& name, size_t longest) {
    if (name.size() <= longest) return name;
    size_t dot = name.rfind('.');
    // A tail of more than 8 bytes, dot included, counts as part of the name and is cut with it.
    std::string extension = dot != std::string::npos && name.size() - dot <= 8 ? name.substr(dot) : "";
    // The parts add up to the limit exactly: for 200 and ".wad", 195 - HEX_DIGITS bytes of the
    // name, "~", the hash and 4 bytes of extension. The subtraction is unsigned, so the limit must
    // exceed the hash, the "~" and an 8 byte extension together.
    return name.substr(0, longest - extension.size() - HEX_DIGITS - 1) + "~" + hashOf({name}) + extension;
}

struct CachedArchive {
    std::string path;
    // The directory's own time, which moves when a file is created, renamed or removed in it and
    // not when one is read: age here means last written, not last used.
    int64_t modified = 0;
    uint64_t bytes = 0;
};

// The archives' directories in the cache with the bytes of their files.
std::vector<CachedArchive> cachedArchives(const std::string& root) {
    std::vector<CachedArchive> archives;
    DIR* directory = opendir(root.c_str());
    // A cache not yet created counts as empty.
    if (directory == nullptr) return archives;
    while (const struct dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        struct stat status;
        std::string path = root + "/" + name;
        // lstat does not follow links, so a link to a directory elsewhere is neither counted nor
        // removed.
        if (name == "." || name == ".." || lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
        CachedArchive archive{path, status.st_mtim.tv_sec, 0};
        if (DIR* files = opendir(path.c_str())) {
            while (const struct dirent* file = readdir(files)) {
                struct stat fileStatus;
                if (lstat((path + "/" + file->d_name).c_str(), &fileStatus) == 0 && S_ISREG(fileStatus.st_mode))
                    archive.bytes += static_cast<uint64_t>(fileStatus.st_size);
            }
            closedir(files);
        }
        archives.push_back(std::move(archive));
    }
    closedir(directory);
    return archives;
}

// Goes one level deep, as the cache is laid out. The files go first because rmdir takes only an
// empty directory; one holding a folder therefore stays.
void removeCachedArchive(const std::string& path) {
    if (DIR* files = opendir(path.c_str())) {
        while (const struct dirent* file = readdir(files)) {
            std::string name = file->d_name;
            if (name != "." && name != "..") unlink((path + "/" + name).c_str());
        }
        closedir(files);
    }
    rmdir(path.c_str());
}

// Makes room for the bytes: the oldest archives go first, never the one
// being unpacked into.
void makeRoom(const std::string& root, const std::string& keep, uint64_t needed) {
    std::vector<CachedArchive> archives = cachedArchives(root);
    // Starting from the bytes to come makes the limit hold after the write: 1,800 MiB cached and
    // 300 needed make 2,100, so an oldest archive of 100 MiB goes and 2,000 is under the 2,048
    // allowed.
    uint64_t total = needed;
    for (const CachedArchive& archive : archives) total += archive.bytes;
    std::sort(archives.begin(), archives.end(), [](const CachedArchive& a, const CachedArchive& b) { return a.modified < b.modified; });
    for (const CachedArchive& archive : archives) {
        if (total <= ARCHIVE_CACHE_LIMIT) break;
        if (archive.path == keep) continue;
        removeCachedArchive(archive.path);
        total -= std::min(total, archive.bytes);
    }
}

} // namespace

std::string unpackedPathOf(const std::string& entryHostPath) {
    std::string archivePath, entryName;
    if (!splitArchiveEntryPath(entryHostPath, archivePath, entryName)) return {};
    struct stat status;
    if (stat(archivePath.c_str(), &status) != 0) return {};
    std::string name = entryBaseName(entryName);
    // An entry ending in "/" is a folder and has an empty base name. The dot names would lead out
    // of the entry's directory.
    if (name.empty() || name == "." || name == "..") return {};
    // One directory for each entry as it stands: the archive by its path
    // and its state, the entry by its whole name, size and CRC.
    ArchiveEntryStamp entry;
    archiveEntryStamp(archivePath, entryName, entry);
    std::string key = hashOf({archivePath, std::to_string(status.st_size), std::to_string(status.st_mtim.tv_sec),
                              std::to_string(status.st_mtim.tv_nsec), entryName, std::to_string(entry.size),
                              std::to_string(entry.crc)});
    // For "d/x.zip/maps/a.wad" this gives "x.zip-", the key, then "/a.wad" under the cache root.
    return cacheRoot() + "/" + shortened(entryBaseName(archivePath), LONGEST_ARCHIVE_STEM) + "-" + key + "/" +
           shortened(name, LONGEST_ENTRY_NAME);
}

Result<std::string> unpackArchiveEntry(const std::string& entryHostPath) {
    std::string target = unpackedPathOf(entryHostPath);
    std::string archivePath, entryName;
    if (target.empty() || !splitArchiveEntryPath(entryHostPath, archivePath, entryName))
        return failed<std::string>(entryHostPath + " is no entry of an archive");
    // Read before the cached file is looked at, since the length of these bytes is what that file
    // is measured against.
    Result<std::shared_ptr<const std::string>> bytes = readArchiveEntry(archivePath, entryName);
    if (!bytes.ok()) return failed<std::string>(entryName + " in " + entryBaseName(archivePath) + " cannot be read: " + bytes.failure);
    struct stat status;
    if (lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) == (*bytes)->size())
        return succeeded(target);
    std::string directory = target.substr(0, target.rfind('/'));
    Result<std::string> root = makePrivateDirectories(cacheRoot(), CACHE_DIRECTORY_MODE);
    if (!root.ok()) return root;
    // Runs before the write, so that the old files are gone when the new one lands.
    makeRoom(cacheRoot(), directory, (*bytes)->size());
    Result<std::string> made = makePrivateDirectories(directory, CACHE_DIRECTORY_MODE);
    if (!made.ok()) return made;
    return writeWholeFile(target, **bytes);
}
