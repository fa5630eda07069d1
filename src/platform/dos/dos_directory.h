// A host directory as DOS sees it: its visible entries, each with its DOS
// name, sorted by that name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct DirEntryInfo {
    std::string hostName;
    std::string dosName;
    uint8_t attributes;
};

// What a stat of an entry found, kept with the listing so that a search
// that passes an entry again (every page step searches from the start)
// asks the filesystem once.
struct EntryStatus {
    bool known = false;
    bool kindHolds = false; // still the kind the listing saw
    uint64_t size = 0;
    int64_t modified = 0;   // seconds since 1970
};

struct DirListing {
    std::string hostPath;
    // The directory's entries in ascending DOS names, no "." or "..", then
    // the entries of its zip archives in the order they are listed.
    std::vector<DirEntryInfo> entries;
    size_t sortedEntries = 0; // how many of them are the directory's own
    mutable std::vector<EntryStatus> statuses; // one for each entry, filled as searches hand entries out
    // Entries by host name, built once a few look-ups by host name have each
    // looked through the entries, so that many look-ups in one big
    // directory cost one pass, not one each.
    mutable std::unordered_map<std::string_view, size_t> byHostName;
    mutable unsigned hostNameLookups = 0; // made before the index above was built
    mutable std::unordered_map<std::string, size_t> byLowerHostName; // likewise, the first of each name in any case
    // The archives' entries by DOS name, and by their archive and their own
    // name in lower case, built when first looked in.
    mutable std::unordered_map<std::string_view, size_t> archiveByDosName;
    mutable std::unordered_map<std::string, size_t> archiveByLowerName;
    mutable std::unordered_map<std::string, std::vector<size_t>> archiveTexts; // each archive's .txt entries
};

// Regular files and directories only (links followed); FIFOs, sockets,
// devices and broken links are left out. Null when the directory cannot
// be read. The last few listings are kept while their directories are unchanged.
std::shared_ptr<const DirListing> listHostDirectory(const std::string& hostPath);
// The listing kept for the directory while it is unchanged; null when
// there is none, without making one.
std::shared_ptr<const DirListing> keptHostListing(const std::string& hostPath);
// The subdirectories alone, with the DOS names a listing would give them,
// in its order: one pass over the directory, and the DOS names worked out
// only for the entries that can bear on theirs. listed is false when the
// directory cannot be read.
std::vector<DirEntryInfo> listHostSubdirectories(const std::string& hostPath, bool& listed);
// DOS names for a set of host names: valid 8.3 names stand for themselves,
// upper-cased; the rest get aliases numbered in bytewise order of the
// host names. Returned in the order of the input.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames);
// The indexes of the names in bytewise order of their bytes; equal names
// keep the order of their indexes.
std::vector<size_t> bytewiseOrder(const std::vector<std::string>& names);
// The same, clear of DOS names already taken.
std::vector<std::string> assignDosNamesBeside(const std::vector<std::string>& hostNames, const std::vector<std::string>& takenNames);

// An entry of a zip archive in the directory: its host name is the
// archive's, "/" and the entry's whole name.
bool isArchiveEntry(const DirEntryInfo& entry);
// The entry of the same archive with the WAD's stem and that extension
// (".txt", ".deh", ".bex", in any case); for a text, else the archive's
// only one; null when there is none.
const DirEntryInfo* archiveCompanionOf(const DirListing& listing, const DirEntryInfo& wad, std::string_view extension);

const DirEntryInfo* findEntryByDosName(const DirListing& listing, std::string_view name);
const DirEntryInfo* findEntryByHostName(const DirListing& listing, std::string_view name);
// The first entry whose host name is the name in any case (ASCII).
const DirEntryInfo* findEntryByHostNameInAnyCase(const DirListing& listing, std::string_view name);
std::string joinHostPath(const std::string& directory, std::string_view name);
// The same, appended to the path in place.
void appendHostComponent(std::string& path, std::string_view name);
// The directory part and the last part of a host path ("/" for a file in the root, "." for a bare name).
std::string hostDirectoryOf(const std::string& path);
std::string hostBaseNameOf(const std::string& path);
