#include "platform/dos/dos_directory.h"

#include "platform/dos/dos.h"
#include "platform/dos/bytewise_order.h"
#include "platform/dos/dos_names.h"
#include "platform/archive/zip_archive.h"
#include "platform/text/host_paths.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace {

// A directory's entries as readdir gave them: the names apart from their
// kinds, so that the names are the vector the aliases are made from.
struct HostEntries {
    std::vector<std::string> names;
    std::vector<bool> isDirectory;
};

// What tells a directory that changed from the one that was read: a new
// entry or a removed one changes its modification time.
struct DirectoryStamp {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
};

DirectoryStamp stampOf(const struct stat& status) { return {status.st_dev, status.st_ino, status.st_mtim}; }

bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// A zip or pk3 of the directory as it was when its entries were listed:
// rewritten in place, it changes nothing of the directory's own time.
struct ArchiveStamp {
    std::string hostPath;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
};

struct ListingCache {
    std::shared_ptr<const DirListing> listing;
    DirectoryStamp stamp;
    std::vector<ArchiveStamp> archives;
    // The batch of trusted work in which the listing was made or last found
    // unchanged; 0 outside any.
    uint64_t trustedBatch = 0;
};

// The last few listings, so that resolving a path through its parents does
// not throw away the listing of the directory being worked in.
constexpr size_t CACHED_LISTINGS = 4;
ListingCache cache[CACHED_LISTINGS];
size_t nextCacheSlot = 0;

} // namespace

namespace {

// Resolves the entry's kind, following links; false when it is neither a
// regular file nor a directory.
bool visibleKind(const std::string& directory, const struct dirent* entry, bool& isDirectory) {
    if (entry->d_type == DT_REG || entry->d_type == DT_DIR) {
        isDirectory = entry->d_type == DT_DIR;
        return true;
    }
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat status;
    if (stat(joinHostPath(directory, entry->d_name).c_str(), &status) != 0) return false;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return false;
    isDirectory = S_ISDIR(status.st_mode);
    return true;
}

// Room for the names a directory of that size can hold, at the least a
// file system gives a name (12 bytes on ext4), up to a bound: room only
// reserved costs no memory until it is filled, and a large directory's
// names are then never copied as the list grows.
constexpr size_t LEAST_BYTES_A_NAME = 12;
constexpr size_t MOST_NAMES_RESERVED = size_t{1} << 21;

void reserveForDirectory(DIR* directory, HostEntries& entries) {
    struct stat status;
    if (fstat(dirfd(directory), &status) != 0 || status.st_size <= 0) return;
    size_t names = std::min(static_cast<size_t>(status.st_size) / LEAST_BYTES_A_NAME, MOST_NAMES_RESERVED);
    entries.names.reserve(names);
    entries.isDirectory.reserve(names);
}

bool readHostEntries(const std::string& hostPath, HostEntries& entries) {
    DIR* directory = opendir(hostPath.c_str());
    if (directory == nullptr) return false;
    reserveForDirectory(directory, entries);
    while (const struct dirent* entry = readdir(directory)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isDirectory = false;
        if (!visibleKind(hostPath, entry, isDirectory)) continue;
        entries.names.emplace_back(name);
        entries.isDirectory.push_back(isDirectory);
    }
    closedir(directory);
    return true;
}

// What of an archive the listing holds: its WADs, and hidden beside them
// the texts and DEHACKED patches that F2 and the start look for.
enum class ArchiveRole { None, Wad, Companion };

ArchiveRole roleOf(std::string_view baseName) {
    size_t dot = baseName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return ArchiveRole::None;
    std::string extension = lowerCaseAscii(baseName.substr(dot));
    if (extension == ".wad") return ArchiveRole::Wad;
    if (extension == ".txt" || extension == ".deh" || extension == ".bex") return ArchiveRole::Companion;
    return ArchiveRole::None;
}

struct ArchiveListed {
    std::string hostName; // the archive's name, "/", the entry's
    std::string baseName;
    uint8_t attributes;
    uint64_t size;
    int64_t modified;
};

// A WAD already unpacked beside its archive (the same name in any case,
// the same size) is listed once, as the directory's file; that file, or null.
const DirEntryInfo* unpackedBeside(const DirListing& listing, const std::string& baseName, uint64_t size) {
    const DirEntryInfo* file = findEntryByHostNameInAnyCase(listing, baseName);
    struct stat status;
    bool same = file != nullptr && !(file->attributes & ATTR_DIRECTORY) &&
                stat(joinHostPath(listing.hostPath, file->hostName).c_str(), &status) == 0 &&
                static_cast<uint64_t>(status.st_size) == size;
    return same ? file : nullptr;
}

void gatherArchive(DirListing& listing, const DirEntryInfo& archive, std::vector<ArchiveListed>& gathered) {
    Result<std::vector<ArchiveEntry>> entries = listArchive(joinHostPath(listing.hostPath, archive.hostName));
    if (!entries.ok()) {
        listing.unreadableArchives.emplace_back(archive.hostName, entries.failure);
        return;
    }
    for (const ArchiveEntry& entry : *entries) {
        std::string baseName = entryBaseName(entry.name);
        ArchiveRole role = entry.plainFile ? roleOf(baseName) : ArchiveRole::None;
        if (role == ArchiveRole::None) continue;
        if (const DirEntryInfo* twin = role == ArchiveRole::Wad ? unpackedBeside(listing, baseName, entry.size) : nullptr) {
            listing.twinsInArchives.emplace_back(twin->hostName, archive.hostName + "/" + entry.name);
            continue;
        }
        uint8_t attributes = role == ArchiveRole::Wad ? ATTR_ARCHIVE : ATTR_ARCHIVE | ATTR_HIDDEN;
        gathered.push_back({archive.hostName + "/" + entry.name, baseName, attributes, entry.size, entry.modified});
    }
}

// The archives' entries follow the directory's own files, the archives in
// the order of their names, each one's entries in its own order; their DOS
// names are aliased clear of the directory's.
// A pk3 is one entry of its own, under a DOS name of its stem and .WAD,
// so that it is listed and started as a WAD is.
// Its texts stand hidden beside it, for F2 and the title.
void gatherPk3(DirListing& listing, const DirEntryInfo& pk3, std::vector<ArchiveListed>& gathered) {
    struct stat status;
    std::string path = joinHostPath(listing.hostPath, pk3.hostName);
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    std::string stem = pk3.hostName.substr(0, pk3.hostName.size() - 4);
    gathered.push_back({pk3.hostName, stem + ".wad", ATTR_ARCHIVE, static_cast<uint64_t>(status.st_size), status.st_mtim.tv_sec});
    Result<std::vector<ArchiveEntry>> entries = listArchive(path);
    if (!entries.ok()) return;
    for (const ArchiveEntry& entry : *entries) {
        std::string baseName = entryBaseName(entry.name);
        size_t dot = baseName.rfind('.');
        if (!entry.plainFile || dot == std::string::npos || lowerCaseAscii(baseName.substr(dot)) != ".txt") continue;
        gathered.push_back({pk3.hostName + "/" + entry.name, baseName, ATTR_ARCHIVE | ATTR_HIDDEN, entry.size, entry.modified});
    }
}

void addArchiveEntries(DirListing& listing) {
    std::vector<size_t> archives;
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const DirEntryInfo& entry = listing.entries[i];
        if (!(entry.attributes & ATTR_DIRECTORY) && (isZipArchiveName(entry.hostName) || isPk3Name(entry.hostName)))
            archives.push_back(i);
    }
    if (archives.empty()) return;
    std::sort(archives.begin(), archives.end(),
              [&](size_t a, size_t b) { return listing.entries[a].hostName < listing.entries[b].hostName; });
    std::vector<ArchiveListed> gathered;
    for (size_t index : archives) {
        if (isPk3Name(listing.entries[index].hostName)) gatherPk3(listing, listing.entries[index], gathered);
        else gatherArchive(listing, listing.entries[index], gathered);
    }
    std::vector<std::string> baseNames, taken;
    for (const ArchiveListed& entry : gathered) baseNames.push_back(entry.baseName);
    for (const DirEntryInfo& entry : listing.entries) taken.push_back(entry.dosName);
    std::vector<std::string> dosNames = assignDosNamesBeside(baseNames, taken);
    // The entries move as they grow: indexes of them are made anew.
    listing.indexes = makeListingIndexes();
    for (size_t i = 0; i < gathered.size(); ++i) {
        listing.entries.push_back({std::move(gathered[i].hostName), std::move(dosNames[i]), gathered[i].attributes});
        listing.statuses.push_back({true, true, gathered[i].size, gathered[i].modified});
    }
}

std::shared_ptr<const DirListing> buildListing(const std::string& hostPath) {
    HostEntries hostEntries;
    if (!readHostEntries(hostPath, hostEntries)) return nullptr;
    std::vector<std::string>& names = hostEntries.names;
    std::vector<std::string> dosNames = assignDosNames(names);

    auto listing = std::make_shared<DirListing>();
    listing->hostPath = hostPath;
    listing->entries.reserve(names.size());
    std::vector<size_t> order = bytewiseOrder(dosNames);
    for (size_t place = 0; place < order.size(); ++place) {
        readNameAhead(names, order, place);
        readNameAhead(dosNames, order, place);
        size_t i = order[place];
        uint8_t attributes = hostEntries.isDirectory[i] ? ATTR_DIRECTORY : ATTR_ARCHIVE;
        if (names[i][0] == '.') attributes |= ATTR_HIDDEN;
        listing->entries.emplace_back(std::move(names[i]), std::move(dosNames[i]), attributes);
    }
    listing->statuses.resize(listing->entries.size());
    listing->sortedEntries = listing->entries.size();
    addArchiveEntries(*listing);
    return listing;
}

} // namespace

namespace {

// Numbers the batches of trusted work; 0 while none runs. Only a listing
// made or checked during the running batch is trusted, never one kept from
// before it (a directory listed before it was changed, or made).
uint64_t trustedBatch = 0;
uint64_t lastTrustedBatch = 0;

// The listing kept for the directory as it stands, or null; false in
// isDirectory when it is no directory.
std::vector<ArchiveStamp> archiveStampsOf(const DirListing& listing) {
    std::vector<ArchiveStamp> stamps;
    for (size_t i = 0; i < listing.sortedEntries; ++i) {
        const DirEntryInfo& entry = listing.entries[i];
        if (entry.attributes & ATTR_DIRECTORY || (!isZipArchiveName(entry.hostName) && !isPk3Name(entry.hostName))) continue;
        ArchiveStamp stamp{joinHostPath(listing.hostPath, entry.hostName)};
        struct stat status;
        if (stat(stamp.hostPath.c_str(), &status) == 0) stamp = {stamp.hostPath, status.st_ino, status.st_size, status.st_mtim};
        stamps.push_back(std::move(stamp));
    }
    return stamps;
}

bool archivesUnchanged(const std::vector<ArchiveStamp>& stamps) {
    for (const ArchiveStamp& stamp : stamps) {
        struct stat status;
        bool same = stat(stamp.hostPath.c_str(), &status) == 0 && status.st_ino == stamp.inode && status.st_size == stamp.size &&
                    status.st_mtim.tv_sec == stamp.modified.tv_sec && status.st_mtim.tv_nsec == stamp.modified.tv_nsec;
        if (!same) return false;
    }
    return true;
}

std::shared_ptr<const DirListing> keptListing(const std::string& hostPath, struct stat& status, bool& isDirectory) {
    isDirectory = true;
    if (trustedBatch != 0)
        for (const ListingCache& cached : cache)
            if (cached.listing && cached.listing->hostPath == hostPath && cached.trustedBatch == trustedBatch)
                return cached.listing;
    isDirectory = stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (!isDirectory) return nullptr;
    for (ListingCache& cached : cache)
        if (cached.listing && cached.listing->hostPath == hostPath && sameStamp(cached.stamp, stampOf(status))) {
            // A report or the index keeps what it reads: there a zip rewritten
            // in place is listed again rather than by its old entries. The
            // screen, which asks at every key, goes by the directory's time.
            if (trustedBatch != 0 && !archivesUnchanged(cached.archives)) return nullptr;
            cached.trustedBatch = trustedBatch;
            return cached.listing;
        }
    return nullptr;
}

// The last directory searched for its subdirectories alone, kept while it
// is unchanged: the chooser steps through them one Down at a time.
struct SubdirectoryCache {
    std::string hostPath;
    DirectoryStamp stamp;
    std::vector<DirEntryInfo> directories;
};
SubdirectoryCache subdirectoryCache;

// Only the names that share their first alias character with a
// subdirectory can bear on its DOS name: an exact name, an upper-case
// twin, an alias family and its numbers all begin with that character.
std::vector<DirEntryInfo> findHostSubdirectories(const std::string& hostPath, bool& listed) {
    HostEntries hostEntries;
    listed = readHostEntries(hostPath, hostEntries);
    bool leadOfDirectory[256] = {};
    for (size_t i = 0; i < hostEntries.names.size(); ++i)
        if (hostEntries.isDirectory[i]) leadOfDirectory[static_cast<unsigned char>(aliasLead(hostEntries.names[i]))] = true;
    std::vector<std::string> names;
    std::vector<bool> isDirectory;
    for (size_t i = 0; i < hostEntries.names.size(); ++i) {
        if (!leadOfDirectory[static_cast<unsigned char>(aliasLead(hostEntries.names[i]))]) continue;
        names.push_back(std::move(hostEntries.names[i]));
        isDirectory.push_back(hostEntries.isDirectory[i]);
    }
    std::vector<std::string> dosNames = assignDosNames(names);
    std::vector<DirEntryInfo> directories;
    for (size_t i : bytewiseOrder(dosNames)) {
        if (!isDirectory[i]) continue;
        uint8_t attributes = ATTR_DIRECTORY | (names[i][0] == '.' ? ATTR_HIDDEN : 0);
        directories.emplace_back(std::move(names[i]), std::move(dosNames[i]), attributes);
    }
    return directories;
}

} // namespace

void trustListings(bool trusted) { trustedBatch = trusted ? ++lastTrustedBatch : 0; }

HostPathStatus hostPathStatus(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return {};
    return {true, S_ISDIR(status.st_mode), static_cast<uint64_t>(status.st_size), status.st_mtim.tv_sec};
}

bool hostFileIdentity(const std::string& path, FileIdentity& identity) {
    struct stat status;
    std::string archivePath, entryName;
    if (stat(path.c_str(), &status) != 0 &&
        !(splitArchiveEntryPath(path, archivePath, entryName) && stat(archivePath.c_str(), &status) == 0))
        return false;
    constexpr int64_t NANOSECONDS = 1000000000;
    identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), static_cast<uint64_t>(status.st_size),
                status.st_mtim.tv_sec * NANOSECONDS + status.st_mtim.tv_nsec, status.st_ctim.tv_sec * NANOSECONDS + status.st_ctim.tv_nsec};
    return true;
}

std::shared_ptr<const DirListing> keptHostListing(const std::string& hostPath) {
    struct stat status;
    bool isDirectory = false;
    return keptListing(hostPath, status, isDirectory);
}

std::vector<DirEntryInfo> listHostSubdirectories(const std::string& hostPath, bool& listed) {
    struct stat status;
    listed = stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (!listed) return {};
    SubdirectoryCache& kept = subdirectoryCache;
    if (kept.hostPath == hostPath && sameStamp(kept.stamp, stampOf(status))) return kept.directories;
    std::vector<DirEntryInfo> directories = findHostSubdirectories(hostPath, listed);
    if (listed) subdirectoryCache = {hostPath, stampOf(status), directories};
    return directories;
}

std::shared_ptr<const DirListing> listHostDirectory(const std::string& hostPath) {
    struct stat status;
    bool isDirectory = false;
    if (auto kept = keptListing(hostPath, status, isDirectory)) return kept;
    if (!isDirectory) return nullptr;
    auto listing = buildListing(hostPath);
    if (listing) {
        cache[nextCacheSlot] = ListingCache{listing, stampOf(status), archiveStampsOf(*listing), trustedBatch};
        nextCacheSlot = (nextCacheSlot + 1) % CACHED_LISTINGS;
    }
    return listing;
}
