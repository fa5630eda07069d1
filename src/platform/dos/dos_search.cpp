// The wildcard directory search: findFirst and findNext.
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_stamp.h"
#include "platform/text/host_paths.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace {

// Searches that may be continued at once; a new search takes the slot of
// the oldest, as callers never close a search.
constexpr size_t SEARCH_SLOTS = 8;
constexpr uint32_t LARGEST_DOS_SIZE = 0xFFFFFFFFu;
constexpr uint8_t SEARCHED_ATTRIBUTES = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY;
constexpr int NOT_FOUND = 18; // DOS "no more files"
constexpr int TM_YEAR_BASE = 1900;
constexpr long DOT_ENTRIES = 2;

struct Search {
    std::shared_ptr<const DirListing> listing;
    std::string pattern;
    uint8_t attributes = 0;
    bool withDotEntries = false;
    long next = 0; // -2 and -1 stand for "." and ".."
    long end = 0;  // the listed entries are searched up to here
    uint32_t generation = 0;
    uint32_t handedOut = 0; // the listed entries found so far
};

Search searches[SEARCH_SLOTS];
size_t nextSlot = 0;
uint32_t generationCounter = 0;

struct SearchHandle {
    uint32_t slot;
    uint32_t generation;
};

void storeHandle(FindRecord* record, size_t slot) {
    std::memset(record->searchState, 0, FIND_STATE_SIZE);
    SearchHandle handle{static_cast<uint32_t>(slot), searches[slot].generation};
    std::memcpy(record->searchState, &handle, sizeof(handle));
}

Search* searchOf(const FindRecord* record) {
    SearchHandle handle;
    std::memcpy(&handle, record->searchState, sizeof(handle));
    if (handle.slot >= SEARCH_SLOTS) return nullptr;
    Search& search = searches[handle.slot];
    if (!search.listing || search.generation != handle.generation) return nullptr;
    return &search;
}

void fillStamp(FindRecord* record, time_t modified) {
    struct tm local {};
    localtime_r(&modified, &local);
    DosStamp stamp{local.tm_year + TM_YEAR_BASE, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    // Stamps outside what DOS can hold become its first or last moment.
    if (stamp.year < FIRST_DOS_YEAR) stamp = DosStamp{};
    if (stamp.year > LAST_DOS_YEAR) stamp = DosStamp{LAST_DOS_YEAR, 12, 31, 23, 59, 58};
    record->date = packedDosDate(stamp);
    record->time = packedDosTime(stamp);
}

void fillRecord(FindRecord* record, const std::string& name, uint8_t attributes, uint64_t size, time_t modified) {
    record->attributes = attributes;
    fillStamp(record, modified);
    record->size = (attributes & ATTR_DIRECTORY) ? 0 : static_cast<uint32_t>(std::min<uint64_t>(size, LARGEST_DOS_SIZE));
    std::memset(record->name, 0, DOS_NAME_SIZE);
    std::memcpy(record->name, name.c_str(), std::min(name.size(), DOS_NAME_SIZE - 1));
}

// The status of a listed entry, from the filesystem the first time a
// search hands it out.
const EntryStatus& statusOf(const DirListing& listing, size_t index) {
    EntryStatus& known = listing.statuses[index];
    if (known.known) return known;
    const DirEntryInfo& entry = listing.entries[index];
    struct stat status;
    known.known = true;
    if (stat(joinHostPath(listing.hostPath, entry.hostName).c_str(), &status) != 0) return known;
    bool isDirectory = (entry.attributes & ATTR_DIRECTORY) != 0;
    known.kindHolds = isDirectory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
    known.size = static_cast<uint64_t>(status.st_size);
    known.modified = status.st_mtim.tv_sec;
    return known;
}

bool attributesAllowed(uint8_t entryAttributes, uint8_t searched) {
    return (entryAttributes & SEARCHED_ATTRIBUTES & ~searched) == 0;
}

bool fillDotEntry(Search& search, FindRecord* record) {
    const char* name = search.next == -DOT_ENTRIES ? "." : "..";
    ++search.next;
    struct stat status;
    if (!matchesWildcard(name, search.pattern) || stat(search.listing->hostPath.c_str(), &status) != 0) return false;
    fillRecord(record, name, ATTR_DIRECTORY, 0, status.st_mtim.tv_sec);
    return true;
}

bool entryFound(const Search& search, size_t index) {
    const DirEntryInfo& entry = search.listing->entries[index];
    return attributesAllowed(entry.attributes, search.attributes) && matchesWildcard(entry.dosName, search.pattern) &&
           statusOf(*search.listing, index).kindHolds;
}

// The size and time of an entry are read only when it is handed out.
bool fillListedEntry(Search& search, FindRecord* record) {
    size_t index = static_cast<size_t>(search.next++);
    if (!entryFound(search, index)) return false;
    const DirEntryInfo& entry = search.listing->entries[index];
    const EntryStatus& status = search.listing->statuses[index];
    uint8_t attributes = isArchiveEntry(entry) ? entry.attributes | ATTR_IN_ZIP : entry.attributes;
    fillRecord(record, entry.dosName, attributes, status.size, static_cast<time_t>(status.modified));
    ++search.handedOut;
    return true;
}

// Where the last skip ended: a search of the same listing and pattern that
// skips as far or further goes on from there, so that paging through a
// big directory costs a page per step, not a pass from its start.
struct SkipMark {
    std::weak_ptr<const DirListing> listing;
    std::string pattern;
    uint8_t attributes = 0;
    uint32_t found = 0; // the entries found before the index
    long index = 0;
};
SkipMark skipMark;

bool continuesSkipMark(const Search& search, uint32_t found) {
    return !search.withDotEntries && skipMark.listing.lock() == search.listing && skipMark.pattern == search.pattern &&
           skipMark.attributes == search.attributes && skipMark.found >= search.handedOut && skipMark.found <= found &&
           skipMark.index <= search.end;
}

// A pattern without wildcards names one entry at most: the search looks at
// it alone, found by the listing's order, not by a pass over every entry.
void narrowToExactName(Search& search) {
    // A valid 8.3 name holds no wildcard, and "." and ".." are none.
    if (!isValidShortName(search.pattern)) return;
    const DirEntryInfo* entry = findEntryByDosName(*search.listing, search.pattern);
    long index = entry == nullptr ? search.end : static_cast<long>(entry - search.listing->entries.data());
    search.next = index;
    search.end = entry == nullptr ? index : index + 1;
}

int advance(Search& search, FindRecord* record) {
    while (search.next < 0) {
        if (fillDotEntry(search, record)) return 0;
    }
    while (search.next < search.end) {
        if (fillListedEntry(search, record)) return 0;
    }
    search.listing.reset();
    return NOT_FOUND;
}

} // namespace

int findFirst(const char* pattern, uint8_t attributes, FindRecord* record) {
    std::string directory, last;
    splitLastComponent(pattern == nullptr ? "" : pattern, directory, last);
    DosLocation location;
    if (directory.empty()) {
        location = driveCurrentDirectory(currentDriveIndex());
    } else if (!resolveDosPath(directory, location) || !location.isDirectory) {
        return NOT_FOUND;
    }
    if (last.empty()) return NOT_FOUND;
    auto listing = listHostDirectory(hostPathOf(location));
    if (!listing) return NOT_FOUND;

    size_t slot = nextSlot;
    nextSlot = (nextSlot + 1) % SEARCH_SLOTS;
    Search& search = searches[slot];
    bool withDots = (attributes & ATTR_DIRECTORY) && !location.hostComponents.empty();
    search = Search{listing, last, attributes, withDots, withDots ? -DOT_ENTRIES : 0,
                    static_cast<long>(listing->entries.size()), ++generationCounter};
    narrowToExactName(search);
    storeHandle(record, slot);
    return advance(search, record);
}

std::vector<ListedName> listedFileNames(const char* pattern) {
    std::vector<ListedName> names;
    auto listing = listHostDirectory(hostPathOf(driveCurrentDirectory(currentDriveIndex())));
    if (!listing) return names;
    for (size_t index = 0; index < listing->entries.size(); ++index) {
        const DirEntryInfo& entry = listing->entries[index];
        if (!attributesAllowed(entry.attributes, 0) || !matchesWildcard(entry.dosName, pattern)) continue;
        if (statusOf(*listing, index).kindHolds) names.push_back({entry.dosName, entry.hostName});
    }
    return names;
}

// A directory not listed yet is not listed whole for its subdirectories:
// a directory of add-ons holds its files by the thousand.
std::vector<std::string> unlistedSubdirectoryNames(const std::string& hostPath) {
    std::vector<std::string> names;
    bool listed = false;
    for (const DirEntryInfo& entry : listHostSubdirectories(hostPath, listed)) {
        if (!attributesAllowed(entry.attributes, ATTR_DIRECTORY) || !matchesWildcard(entry.dosName, "*.*")) continue;
        if (hostPathStatus(joinHostPath(hostPath, entry.hostName)).isDirectory) names.push_back(entry.dosName);
    }
    return names;
}

std::vector<std::string> subdirectoryNames() {
    std::vector<std::string> names;
    std::string hostPath = hostPathOf(driveCurrentDirectory(currentDriveIndex()));
    auto listing = keptHostListing(hostPath);
    if (!listing) return unlistedSubdirectoryNames(hostPath);
    for (size_t index = 0; index < listing->entries.size(); ++index) {
        const DirEntryInfo& entry = listing->entries[index];
        if (!(entry.attributes & ATTR_DIRECTORY) || !attributesAllowed(entry.attributes, ATTR_DIRECTORY)) continue;
        if (matchesWildcard(entry.dosName, "*.*") && statusOf(*listing, index).kindHolds) names.push_back(entry.dosName);
    }
    return names;
}

bool listedFileStatus(const char* dosName, uint64_t& size, int64_t& modified) {
    auto listing = listHostDirectory(hostPathOf(driveCurrentDirectory(currentDriveIndex())));
    const DirEntryInfo* entry = listing ? findEntryByDosName(*listing, dosName) : nullptr;
    if (entry == nullptr) return false;
    const EntryStatus& status = listing->statuses[static_cast<size_t>(entry - listing->entries.data())];
    if (!status.known || !status.kindHolds) return false;
    size = status.size;
    modified = status.modified;
    return true;
}

std::string hostNameOfListedFile(const char* dosName) {
    auto listing = listHostDirectory(hostPathOf(driveCurrentDirectory(currentDriveIndex())));
    const DirEntryInfo* entry = listing ? findEntryByDosName(*listing, dosName) : nullptr;
    return entry != nullptr ? entry->hostName : std::string();
}

bool listedFileIsInArchive(const char* dosName) {
    auto listing = keptHostListing(hostPathOf(driveCurrentDirectory(currentDriveIndex())));
    const DirEntryInfo* entry = listing ? findEntryByDosName(*listing, dosName) : nullptr;
    return entry != nullptr && isArchiveEntry(*entry);
}

int skipFound(FindRecord* record, uint32_t count) {
    Search* search = searchOf(record);
    if (search == nullptr) return NOT_FOUND;
    if (count == 0) return 0;
    if (search->withDotEntries) {
        // "." and ".." come first: stepped over one by one.
        int status = 0;
        for (uint32_t i = 0; i < count && status == 0; ++i) status = findNext(record);
        return status;
    }
    // Found entries are passed over until the next one to hand out is the
    // last of the count.
    uint32_t wanted = search->handedOut + count - 1;
    if (continuesSkipMark(*search, wanted)) {
        search->handedOut = skipMark.found;
        search->next = skipMark.index;
    }
    while (search->handedOut < wanted && search->next < search->end)
        if (entryFound(*search, static_cast<size_t>(search->next++))) ++search->handedOut;
    skipMark = SkipMark{search->listing, search->pattern, search->attributes, search->handedOut, search->next};
    if (search->handedOut < wanted) {
        search->listing.reset();
        return NOT_FOUND;
    }
    return advance(*search, record);
}

int findNext(FindRecord* record) {
    Search* search = searchOf(record);
    if (search == nullptr) return NOT_FOUND;
    return advance(*search, record);
}
