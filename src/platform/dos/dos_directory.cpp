#include "platform/dos/dos_directory.h"

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/archive/zip_archive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr unsigned LAST_ALIAS_NUMBER = 999999;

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

struct ListingCache {
    std::shared_ptr<const DirListing> listing;
    DirectoryStamp stamp;
    // The batch of trusted work in which the listing was made or last found
    // unchanged; 0 outside any.
    uint64_t trustedBatch = 0;
};

// The last few listings, so that resolving a path through its parents does
// not throw away the listing of the directory being worked in.
constexpr size_t CACHED_LISTINGS = 4;
ListingCache cache[CACHED_LISTINGS];
size_t nextCacheSlot = 0;

// The aliases taken so far, by family: the text around the number that
// follows the last "~". Within a family a taken number points on towards
// the next one that may be free, so that the next free number is found at
// once however many names share a prefix.
// The numbers are held in one open table (no allocation per number);
// numbers run from 1, so 0 marks a free slot.
struct TakenNumbers {
    struct Slot {
        unsigned number = 0;
        unsigned next = 0;
    };
    std::vector<Slot> slots; // a power of two of them
    unsigned shift = 0;      // 32 less the bits of a slot's index
    size_t count = 0;

    size_t slotFor(unsigned number) const {
        // Fibonacci hashing: numbers in a row spread over the whole table.
        size_t mask = slots.size() - 1;
        size_t slot = static_cast<uint32_t>(number * 2654435769u) >> shift;
        while (slots[slot].number != 0 && slots[slot].number != number) slot = (slot + 1) & mask;
        return slot;
    }
    unsigned* find(unsigned number) {
        if (slots.empty()) return nullptr;
        Slot& slot = slots[slotFor(number)];
        return slot.number == number ? &slot.next : nullptr;
    }
    // Adds the number unless it is there already.
    void emplace(unsigned number, unsigned next) {
        if ((count + 1) * 2 > slots.size()) grow();
        Slot& slot = slots[slotFor(number)];
        if (slot.number == number) return;
        slot = {number, next};
        ++count;
    }
    void grow() {
        constexpr unsigned FIRST_SLOT_BITS = 4;
        shift = slots.empty() ? 32 - FIRST_SLOT_BITS : shift - 1;
        std::vector<Slot> old(size_t{1} << (32 - shift));
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.number != 0) slots[slotFor(slot.number)] = slot;
    }
};
using AliasFamilies = std::unordered_map<std::string, TakenNumbers>;

constexpr unsigned DECIMAL_BASE = 10;

// The family and number of a name of the form PREFIX~NUMBER[.EXT], the
// number written as an alias writes it (no leading zero); false otherwise.
bool splitAlias(std::string_view name, std::string& family, unsigned& number) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos || tilde + 1 == base.size() || base[tilde + 1] == '0') return false;
    number = 0;
    for (char c : base.substr(tilde + 1)) {
        if (c < '0' || c > '9') return false;
        number = number * DECIMAL_BASE + static_cast<unsigned>(c - '0');
    }
    family = std::string(base.substr(0, tilde + 1)) + std::string(dot == std::string_view::npos ? "" : name.substr(dot));
    return true;
}

void markAliasTaken(AliasFamilies& families, std::string_view name) {
    std::string family;
    unsigned number = 0;
    if (splitAlias(name, family, number)) families[family].emplace(number, number + 1);
}

unsigned firstFreeNumber(TakenNumbers& taken, unsigned number) {
    unsigned free = number;
    for (unsigned* next = taken.find(free); next != nullptr; next = taken.find(free)) free = *next;
    // Every taken number passed on the way now points at the free one.
    for (unsigned* next = taken.find(number); next != nullptr && *next != free; next = taken.find(number)) {
        number = *next;
        *next = free;
    }
    return free;
}

// The largest number of each count of digits, up to the last alias number's.
constexpr unsigned LARGEST_WITH_DIGITS[] = {0, 9, 99, 999, 9999, 99999, 999999};

unsigned digitsOf(unsigned number) {
    unsigned digits = 1;
    while (digits + 1 < std::size(LARGEST_WITH_DIGITS) && number > LARGEST_WITH_DIGITS[digits]) ++digits;
    return digits;
}

size_t keptOfBase(unsigned digits) { return SHORT_BASE_LENGTH > digits + 1 ? SHORT_BASE_LENGTH - digits - 1 : 0; }

// The family of the basis's aliases with numbers of so many digits: the
// text around the number, as splitAlias gives it.
std::string aliasFamily(const AliasBasis& basis, unsigned digits) {
    std::string family(basis.baseText().substr(0, keptOfBase(digits)));
    family += '~';
    if (basis.extensionLength > 0) {
        family += '.';
        family += basis.extensionText();
    }
    return family;
}

// The family last looked up for each count of digits, kept: names in
// bytewise order share their families with the name before them, mostly,
// and a new basis goes through the counts of digits from one up.
struct LastFamily {
    AliasBasis basis; // the base cut to what the family keeps of it
    TakenNumbers* taken = nullptr;
};
using LastFamilies = std::array<LastFamily, std::size(LARGEST_WITH_DIGITS)>;

AliasBasis familyBasis(const AliasBasis& basis, unsigned digits) {
    AliasBasis cut = basis;
    cut.baseLength = static_cast<uint8_t>(std::min<size_t>(basis.baseLength, keptOfBase(digits)));
    for (size_t i = 0; i < SHORT_BASE_LENGTH; ++i) // a fixed count: no call to clear a few bytes
        if (i >= cut.baseLength) cut.base[i] = '\0';
    return cut;
}

TakenNumbers& familyOf(AliasFamilies& families, LastFamilies& lastFamilies, const AliasBasis& basis, unsigned digits) {
    AliasBasis cut = familyBasis(basis, digits);
    LastFamily& last = lastFamilies[digits];
    if (last.taken != nullptr && last.basis == cut) return *last.taken;
    last = {cut, &families[aliasFamily(basis, digits)]};
    return *last.taken;
}

// The alias with the lowest number above the basis's last one that no
// name holds yet; the numbers of one length share a family. Past the
// last number the last alias is given again.
std::string takeNextAlias(AliasFamilies& families, LastFamilies& last, const AliasBasis& basis, unsigned& number) {
    while (number < LAST_ALIAS_NUMBER) {
        unsigned candidate = number + 1;
        unsigned digits = digitsOf(candidate);
        TakenNumbers& taken = familyOf(families, last, basis, digits);
        unsigned free = firstFreeNumber(taken, candidate);
        unsigned lastOfLength = std::min(LARGEST_WITH_DIGITS[digits], LAST_ALIAS_NUMBER);
        if (free <= lastOfLength) {
            number = free;
            taken.emplace(free, free + 1);
            return makeAlias(basis, free);
        }
        number = lastOfLength;
    }
    number = LAST_ALIAS_NUMBER;
    return makeAlias(basis, LAST_ALIAS_NUMBER);
}

// The first 16 bytes of a name as two big-endian numbers, zero past its
// end: numbers that differ order the names as their bytes do.
constexpr size_t SORT_KEY_BYTES = 16;

struct SortKey {
    uint64_t high;
    uint64_t low;
    size_t index;
};

uint64_t bigEndianLoad(const char* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
}

// The key of a name: from 8 bytes on, two loads (the second one ending at
// the name's end and shifted up); shorter names byte by byte.
SortKey sortKeyOf(const std::string& name, size_t index) {
    size_t size = name.size();
    if (size >= SORT_KEY_BYTES) return {bigEndianLoad(name.data()), bigEndianLoad(name.data() + 8), index};
    if (size > 8) return {bigEndianLoad(name.data()), bigEndianLoad(name.data() + size - 8) << (8 * (SORT_KEY_BYTES - size)), index};
    uint64_t high = 0;
    for (size_t i = 0; i < 8; ++i) high = high << 8 | (i < size ? static_cast<unsigned char>(name[i]) : 0);
    return {high, 0, index};
}

// Names in bytewise order, equal names in the order of their indexes.
struct BytewiseLess {
    const std::vector<std::string>& names;
    bool operator()(const SortKey& a, const SortKey& b) const {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        // The first 16 bytes agree: a name that ends there is a prefix of the other.
        const std::string& first = names[a.index];
        const std::string& second = names[b.index];
        int order = first.size() <= SORT_KEY_BYTES || second.size() <= SORT_KEY_BYTES
                        ? (first.size() < second.size() ? -1 : first.size() > second.size() ? 1 : 0)
                        : first.compare(SORT_KEY_BYTES, std::string::npos, second, SORT_KEY_BYTES, std::string::npos);
        return order != 0 ? order < 0 : a.index < b.index;
    }
};

// Below this many names a comparison sort is quicker than the passes.
constexpr size_t FEWEST_NAMES_BY_DIGITS = 512;
// From this many names on, a pass sorts by two bytes at once: half the
// passes, over counts that still fit the cache.
constexpr size_t FEWEST_NAMES_BY_TWO_BYTES = 1u << 16;

// One stable counting pass over the keys by the digit of the half at the
// shift, of BITS bits.
template <bool HIGH, unsigned BITS>
void passByDigit(std::vector<SortKey>& keys, std::vector<SortKey>& sorted, std::vector<uint32_t>& start, unsigned shift) {
    constexpr uint64_t MASK = (uint64_t{1} << BITS) - 1;
    std::fill(start.begin(), start.end(), 0);
    for (const SortKey& key : keys) ++start[((HIGH ? key.high : key.low) >> shift) & MASK];
    uint32_t next = 0;
    for (uint32_t& slot : start) next += std::exchange(slot, next);
    for (const SortKey& key : keys) sorted[start[((HIGH ? key.high : key.low) >> shift) & MASK]++] = key;
    keys.swap(sorted);
}

// Sorts the keys by their 16 bytes, last digit first, one stable pass for
// each digit of BITS bits in which the keys differ; keys equal in all 16
// bytes stay in index order.
template <unsigned BITS>
void sortByKeyDigits(std::vector<SortKey>& keys) {
    uint64_t highDiffers = 0, lowDiffers = 0;
    for (const SortKey& key : keys) {
        highDiffers |= key.high ^ keys.front().high;
        lowDiffers |= key.low ^ keys.front().low;
    }
    constexpr unsigned DIGITS_PER_HALF = 64 / BITS;
    constexpr uint64_t MASK = (uint64_t{1} << BITS) - 1;
    std::vector<SortKey> sorted(keys.size());
    std::vector<uint32_t> start(size_t{1} << BITS);
    for (unsigned digit = 2 * DIGITS_PER_HALF; digit-- > 0;) {
        bool high = digit < DIGITS_PER_HALF;
        unsigned shift = 64 - BITS * (digit % DIGITS_PER_HALF + 1);
        if ((((high ? highDiffers : lowDiffers) >> shift) & MASK) == 0) continue; // all alike
        if (high) passByDigit<true, BITS>(keys, sorted, start, shift);
        else passByDigit<false, BITS>(keys, sorted, start, shift);
    }
}

} // namespace

// Without moving a string: 100,000 names sort in a few milliseconds.
std::vector<size_t> bytewiseOrder(const std::vector<std::string>& names) {
    std::vector<SortKey> keys(names.size());
    for (size_t i = 0; i < names.size(); ++i) keys[i] = sortKeyOf(names[i], i);
    BytewiseLess less{names};
    if (keys.size() < FEWEST_NAMES_BY_DIGITS) {
        std::sort(keys.begin(), keys.end(), less);
    } else {
        if (keys.size() < FEWEST_NAMES_BY_TWO_BYTES) sortByKeyDigits<8>(keys);
        else sortByKeyDigits<16>(keys);
        // Names alike in their first 16 bytes are put in order by the rest.
        for (auto run = keys.begin(); run != keys.end();) {
            auto end = std::find_if(run, keys.end(), [&](const SortKey& key) { return key.high != run->high || key.low != run->low; });
            if (end - run > 1) std::sort(run, end, less);
            run = end;
        }
    }
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
    return order;
}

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

bool readHostEntries(const std::string& hostPath, HostEntries& entries) {
    DIR* directory = opendir(hostPath.c_str());
    if (directory == nullptr) return false;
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
// the same size) is listed once, as the directory's file.
bool unpackedBeside(const DirListing& listing, const std::string& baseName, uint64_t size) {
    const DirEntryInfo* file = findEntryByHostNameInAnyCase(listing, baseName);
    struct stat status;
    return file != nullptr && !(file->attributes & ATTR_DIRECTORY) &&
           stat(joinHostPath(listing.hostPath, file->hostName).c_str(), &status) == 0 &&
           static_cast<uint64_t>(status.st_size) == size;
}

void gatherArchive(const DirListing& listing, const DirEntryInfo& archive, std::vector<ArchiveListed>& gathered) {
    Result<std::vector<ArchiveEntry>> entries = listArchive(joinHostPath(listing.hostPath, archive.hostName));
    if (!entries.ok()) return;
    for (const ArchiveEntry& entry : *entries) {
        std::string baseName = entryBaseName(entry.name);
        ArchiveRole role = entry.plainFile ? roleOf(baseName) : ArchiveRole::None;
        if (role == ArchiveRole::None || (role == ArchiveRole::Wad && unpackedBeside(listing, baseName, entry.size))) continue;
        uint8_t attributes = role == ArchiveRole::Wad ? ATTR_ARCHIVE : ATTR_ARCHIVE | ATTR_HIDDEN;
        gathered.push_back({archive.hostName + "/" + entry.name, baseName, attributes, entry.size, entry.modified});
    }
}

// The archives' entries follow the directory's own files, the archives in
// the order of their names, each one's entries in its own order; their DOS
// names are aliased clear of the directory's.
// A pk3 is one entry of its own, under a DOS name of its stem and .WAD,
// so that it is listed and started as a WAD is.
void gatherPk3(const DirListing& listing, const DirEntryInfo& pk3, std::vector<ArchiveListed>& gathered) {
    struct stat status;
    if (stat(joinHostPath(listing.hostPath, pk3.hostName).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    std::string stem = pk3.hostName.substr(0, pk3.hostName.size() - 4);
    gathered.push_back({pk3.hostName, stem + ".wad", ATTR_ARCHIVE, static_cast<uint64_t>(status.st_size), status.st_mtim.tv_sec});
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
    listing.byHostName.clear();
    listing.byLowerHostName.clear();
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
    for (size_t i : bytewiseOrder(dosNames)) {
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

void appendHostComponent(std::string& path, std::string_view name) {
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
}

std::string joinHostPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    appendHostComponent(path, name);
    return path;
}

std::string hostDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string hostBaseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames) { return assignDosNamesBeside(hostNames, {}); }

std::vector<std::string> assignDosNamesBeside(const std::vector<std::string>& hostNames, const std::vector<std::string>& takenNames) {
    std::vector<size_t> order = bytewiseOrder(hostNames);

    std::vector<std::string> dosNames(hostNames.size());
    std::vector<bool> validShortName(hostNames.size());
    size_t validCount = 0;
    for (size_t index = 0; index < hostNames.size(); ++index) {
        validShortName[index] = isValidShortName(hostNames[index]);
        if (validShortName[index]) ++validCount;
    }
    // Only 8.3 names take a name of their own: room for them alone.
    std::unordered_set<std::string> taken(takenNames.begin(), takenNames.end());
    taken.reserve(validCount + takenNames.size());
    AliasFamilies families;
    for (const std::string& name : takenNames) markAliasTaken(families, name);
    // Names that are already upper-case 8.3 names keep them first, so that
    // of DOOM.WAD and doom.wad it is the alias that goes to the lower-case one.
    for (size_t index : order) {
        const std::string& name = hostNames[index];
        if (validShortName[index] && upperCaseAscii(name) == name && taken.count(name) == 0) {
            dosNames[index] = name;
            taken.insert(name);
            markAliasTaken(families, name);
        }
    }
    std::vector<size_t> needAlias;
    for (size_t index : order) {
        const std::string& name = hostNames[index];
        if (!dosNames[index].empty()) continue;
        if (!validShortName[index]) {
            needAlias.push_back(index);
            continue;
        }
        std::string upper = upperCaseAscii(name);
        if (taken.insert(upper).second) {
            markAliasTaken(families, upper);
            dosNames[index] = std::move(upper);
        } else {
            needAlias.push_back(index);
        }
    }
    std::unordered_map<std::string, unsigned> nextNumber;
    LastFamilies lastFamilies;
    AliasBasis lastBasis;
    unsigned* lastNumber = nullptr;
    for (size_t index : needAlias) {
        AliasBasis basis = aliasBasis(hostNames[index]);
        if (lastNumber == nullptr || basis != lastBasis) {
            std::string key(basis.baseText());
            key += '.';
            key += basis.extensionText();
            lastNumber = &nextNumber[key];
            lastBasis = basis;
        }
        dosNames[index] = takeNextAlias(families, lastFamilies, basis, *lastNumber);
    }
    return dosNames;
}

namespace {

// Numbers the batches of trusted work; 0 while none runs. Only a listing
// made or checked during the running batch is trusted, never one kept from
// before it (a directory listed before it was changed, or made).
uint64_t trustedBatch = 0;
uint64_t lastTrustedBatch = 0;

// The listing kept for the directory as it stands, or null; false in
// isDirectory when it is no directory.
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
        cache[nextCacheSlot] = ListingCache{listing, stampOf(status), trustedBatch};
        nextCacheSlot = (nextCacheSlot + 1) % CACHED_LISTINGS;
    }
    return listing;
}

const DirEntryInfo* findEntryByDosName(const DirListing& listing, std::string_view name) {
    std::string wanted = upperCaseAscii(name);
    auto sortedEnd = listing.entries.begin() + static_cast<ptrdiff_t>(listing.sortedEntries);
    auto it = std::lower_bound(listing.entries.begin(), sortedEnd, wanted,
                               [](const DirEntryInfo& entry, const std::string& key) { return entry.dosName < key; });
    if (it != sortedEnd && it->dosName == wanted) return &*it;
    if (listing.sortedEntries == listing.entries.size()) return nullptr;
    if (listing.archiveByDosName.empty())
        for (size_t i = listing.sortedEntries; i < listing.entries.size(); ++i)
            listing.archiveByDosName.emplace(listing.entries[i].dosName, i);
    auto found = listing.archiveByDosName.find(wanted);
    return found == listing.archiveByDosName.end() ? nullptr : &listing.entries[found->second];
}

bool isArchiveEntry(const DirEntryInfo& entry) { return entry.hostName.find('/') != std::string::npos; }

namespace {

// The archive part of an archive entry's host name, its "/" included.
std::string archivePrefixOf(const std::string& hostName) { return hostName.substr(0, hostName.find('/') + 1); }

void indexArchiveEntries(const DirListing& listing) {
    for (size_t i = listing.sortedEntries; i < listing.entries.size(); ++i) {
        const DirEntryInfo& entry = listing.entries[i];
        if (!isArchiveEntry(entry)) continue;
        std::string prefix = archivePrefixOf(entry.hostName);
        std::string name = lowerCaseAscii(entryBaseName(entry.hostName));
        listing.archiveByLowerName.emplace(prefix + name, i);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) listing.archiveTexts[prefix].push_back(i);
    }
}

} // namespace

const DirEntryInfo* archiveCompanionOf(const DirListing& listing, const DirEntryInfo& wad, std::string_view extension) {
    if (listing.archiveByLowerName.empty()) indexArchiveEntries(listing);
    std::string prefix = archivePrefixOf(wad.hostName);
    std::string baseName = entryBaseName(wad.hostName);
    std::string wanted = lowerCaseAscii(baseName.substr(0, baseName.rfind('.'))) + std::string(extension);
    auto found = listing.archiveByLowerName.find(prefix + wanted);
    if (found != listing.archiveByLowerName.end()) return &listing.entries[found->second];
    if (extension != ".txt") return nullptr;
    auto texts = listing.archiveTexts.find(prefix);
    return texts != listing.archiveTexts.end() && texts->second.size() == 1 ? &listing.entries[texts->second.front()] : nullptr;
}

// The first lookups of a listing look through it: a start-up asks for a
// name or two, and indexing 100,000 names costs a hundred passes.
constexpr unsigned LOOKUPS_BEFORE_INDEXING = 16;

const DirEntryInfo* findEntryByHostName(const DirListing& listing, std::string_view name) {
    if (listing.byHostName.empty() && ++listing.hostNameLookups <= LOOKUPS_BEFORE_INDEXING) {
        for (const DirEntryInfo& entry : listing.entries)
            if (entry.hostName == name) return &entry;
        return nullptr;
    }
    if (listing.byHostName.empty() && !listing.entries.empty()) {
        listing.byHostName.reserve(listing.entries.size());
        for (size_t i = 0; i < listing.entries.size(); ++i) listing.byHostName.emplace(listing.entries[i].hostName, i);
    }
    auto found = listing.byHostName.find(name);
    return found == listing.byHostName.end() ? nullptr : &listing.entries[found->second];
}

const DirEntryInfo* findEntryByHostNameInAnyCase(const DirListing& listing, std::string_view name) {
    if (listing.byLowerHostName.empty() && !listing.entries.empty()) {
        listing.byLowerHostName.reserve(listing.entries.size());
        for (size_t i = 0; i < listing.entries.size(); ++i)
            listing.byLowerHostName.emplace(lowerCaseAscii(listing.entries[i].hostName), i);
    }
    auto found = listing.byLowerHostName.find(lowerCaseAscii(name));
    return found == listing.byLowerHostName.end() ? nullptr : &listing.entries[found->second];
}
