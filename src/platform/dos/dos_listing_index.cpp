// Looking an entry of a listing up by its DOS name, its host name, or as
// the companion of an archive's WAD: indexes built when first needed.
#include "platform/dos/dos_directory.h"

#include "platform/archive/zip_archive.h"
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <string>
#include <unordered_map>

struct ListingIndexes {
    // Entries by host name, built once a few look-ups by host name have each
    // looked through the entries, so that many look-ups in one big
    // directory cost one pass, not one each.
    std::unordered_map<std::string_view, size_t> byHostName;
    unsigned hostNameLookups = 0; // made before the index above was built
    std::unordered_map<std::string, size_t> byLowerHostName; // likewise, the first of each name in any case
    unsigned anyCaseLookups = 0;
    // The archives' entries by DOS name, and by their archive and their own
    // name in lower case, built when first looked in.
    std::unordered_map<std::string_view, size_t> archiveByDosName;
    std::unordered_map<std::string, size_t> archiveByLowerName;
    std::unordered_map<std::string, std::vector<size_t>> archiveTexts; // each archive's .txt entries
};

std::shared_ptr<ListingIndexes> makeListingIndexes() { return std::make_shared<ListingIndexes>(); }

const DirEntryInfo* findEntryByDosName(const DirListing& listing, std::string_view name) {
    std::string wanted = upperCaseAscii(name);
    auto sortedEnd = listing.entries.begin() + static_cast<ptrdiff_t>(listing.sortedEntries);
    auto it = std::lower_bound(listing.entries.begin(), sortedEnd, wanted,
                               [](const DirEntryInfo& entry, const std::string& key) { return entry.dosName < key; });
    if (it != sortedEnd && it->dosName == wanted) return &*it;
    if (listing.sortedEntries == listing.entries.size()) return nullptr;
    if (listing.indexes->archiveByDosName.empty())
        for (size_t i = listing.sortedEntries; i < listing.entries.size(); ++i)
            listing.indexes->archiveByDosName.emplace(listing.entries[i].dosName, i);
    auto found = listing.indexes->archiveByDosName.find(wanted);
    return found == listing.indexes->archiveByDosName.end() ? nullptr : &listing.entries[found->second];
}

bool isArchiveEntry(const DirEntryInfo& entry) { return entry.hostName.find('/') != std::string::npos; }

namespace {

// The archive part of an archive entry's host name, its "/" included.
// A pk3, listed as itself, is its own archive.
std::string archivePrefixOf(const std::string& hostName) {
    size_t slash = hostName.find('/');
    return slash == std::string::npos ? hostName + "/" : hostName.substr(0, slash + 1);
}

void indexArchiveEntries(const DirListing& listing) {
    for (size_t i = listing.sortedEntries; i < listing.entries.size(); ++i) {
        const DirEntryInfo& entry = listing.entries[i];
        if (!isArchiveEntry(entry)) continue;
        std::string prefix = archivePrefixOf(entry.hostName);
        std::string name = lowerCaseAscii(entryBaseName(entry.hostName));
        listing.indexes->archiveByLowerName.emplace(prefix + name, i);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) listing.indexes->archiveTexts[prefix].push_back(i);
    }
}

} // namespace

const DirEntryInfo* archiveCompanionOf(const DirListing& listing, const DirEntryInfo& wad, std::string_view extension) {
    if (listing.indexes->archiveByLowerName.empty()) indexArchiveEntries(listing);
    std::string prefix = archivePrefixOf(wad.hostName);
    std::string baseName = entryBaseName(wad.hostName);
    std::string wanted = lowerCaseAscii(baseName.substr(0, baseName.rfind('.'))) + std::string(extension);
    auto found = listing.indexes->archiveByLowerName.find(prefix + wanted);
    if (found != listing.indexes->archiveByLowerName.end()) return &listing.entries[found->second];
    if (extension != ".txt") return nullptr;
    auto texts = listing.indexes->archiveTexts.find(prefix);
    return texts != listing.indexes->archiveTexts.end() && texts->second.size() == 1 ? &listing.entries[texts->second.front()] : nullptr;
}

// The first lookups of a listing look through it: a start-up asks for a
// name or two, and indexing 100,000 names costs a hundred passes.
constexpr unsigned LOOKUPS_BEFORE_INDEXING = 16;

const DirEntryInfo* findEntryByHostName(const DirListing& listing, std::string_view name) {
    if (listing.indexes->byHostName.empty() && ++listing.indexes->hostNameLookups <= LOOKUPS_BEFORE_INDEXING) {
        for (const DirEntryInfo& entry : listing.entries)
            if (entry.hostName == name) return &entry;
        return nullptr;
    }
    if (listing.indexes->byHostName.empty() && !listing.entries.empty()) {
        listing.indexes->byHostName.reserve(listing.entries.size());
        for (size_t i = 0; i < listing.entries.size(); ++i) listing.indexes->byHostName.emplace(listing.entries[i].hostName, i);
    }
    auto found = listing.indexes->byHostName.find(name);
    return found == listing.indexes->byHostName.end() ? nullptr : &listing.entries[found->second];
}

const DirEntryInfo* findEntryByHostNameInAnyCase(const DirListing& listing, std::string_view name) {
    if (listing.indexes->byLowerHostName.empty() && ++listing.indexes->anyCaseLookups <= LOOKUPS_BEFORE_INDEXING) {
        for (const DirEntryInfo& entry : listing.entries)
            if (equalInAnyCase(entry.hostName, name)) return &entry;
        return nullptr;
    }
    if (listing.indexes->byLowerHostName.empty() && !listing.entries.empty()) {
        listing.indexes->byLowerHostName.reserve(listing.entries.size());
        for (size_t i = 0; i < listing.entries.size(); ++i)
            listing.indexes->byLowerHostName.emplace(lowerCaseAscii(listing.entries[i].hostName), i);
    }
    auto found = listing.indexes->byLowerHostName.find(lowerCaseAscii(name));
    return found == listing.indexes->byLowerHostName.end() ? nullptr : &listing.entries[found->second];
}
