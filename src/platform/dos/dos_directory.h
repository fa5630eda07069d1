// A host directory as DOS sees it: its visible entries, each with its DOS
// name, sorted by that name.
#pragma once
#include "platform/dos/bytewise_order.h"
#include "platform/dos/dos_aliases.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

struct ListingIndexes;
std::shared_ptr<ListingIndexes> makeListingIndexes();

struct DirListing {
    std::string hostPath;
    // The directory's entries in ascending DOS names, no "." or "..", then
    // the entries of its zip archives in the order they are listed.
    std::vector<DirEntryInfo> entries;
    size_t sortedEntries = 0; // how many of them are the directory's own
    mutable std::vector<EntryStatus> statuses; // one for each entry, filled as searches hand entries out
    // The zip archives of the directory that cannot be read, by host name,
    // with the reason: a download cut short lists no WAD and says why.
    std::vector<std::pair<std::string, std::string>> unreadableArchives;
    // The directory's WADs that stand for their twins in its archives (the
    // same name and size), each with the twin's host name, for the text
    // that came with it.
    std::vector<std::pair<std::string, std::string>> twinsInArchives;
    // The look-ups' indexes, built as they are first needed.
    std::shared_ptr<ListingIndexes> indexes = makeListingIndexes();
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
