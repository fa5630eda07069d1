#include "platform/archive/zip_archive.h"
#include "platform/archive/zip_library.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entries read last are kept, up to so many and so many bytes in all:
// the map WADs of a pk3 are read on every highlight of it, and a WAD of a
// zip by the panel, F2, F3 and Enter in turn.
constexpr size_t KEPT_ENTRIES = 8;
constexpr uint64_t KEPT_ENTRY_BYTES = 96ull << 20;
constexpr uint32_t UNIX_TYPE_SHIFT = 16; // a Unix mode stands in the upper half of the attributes
constexpr uint32_t UNIX_TYPE_MASK = 0170000;
constexpr uint32_t UNIX_REGULAR = 0100000;

struct ArchiveStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const ArchiveStamp&) const = default;
};

// A slot with null bytes is empty. The bytes are shared, so a caller still holds them after the
// slot is used for another entry.
struct KeptEntry {
    std::string archivePath;
    std::string entryName;
    ArchiveStamp stamp;
    std::shared_ptr<const std::string> bytes;
};
KeptEntry kept[KEPT_ENTRIES];
size_t nextKept = 0;

// The time is joined into nanoseconds, 5 s and 7 ns giving 5,000,000,007, so two writes within one
// second can still differ.
ArchiveStamp stampOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), static_cast<int64_t>(status.st_size),
            static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The archive, opened only when it is a regular file: a FIFO or a device
// named .zip is never read.
struct OpenedArchive {
    zip_t* archive = nullptr;
    ArchiveStamp stamp;
    std::string failure;
};

OpenedArchive openArchive(const std::string& path, int flags) {
    OpenedArchive opened;
    if (!libzip().loaded) {
        opened.failure = "libzip is not installed";
        return opened;
    }
    int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        opened.failure = std::strerror(errno);
        return opened;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        opened.failure = "not a regular file";
        return opened;
    }
    opened.stamp = stampOf(status);
    int error = 0;
    opened.archive = libzip().fdopen(descriptor, flags, &error);
    if (opened.archive == nullptr) {
        close(descriptor);
        zip_error_t reason;
        libzip().errorInitWithCode(&reason, error);
        opened.failure = std::string("not a zip archive that can be read: ") + libzip().errorStrerror(&reason);
        libzip().errorFini(&reason);
    }
    return opened;
}

bool isPlainFile(zip_t* archive, zip_uint64_t index, const char* name) {
    size_t length = std::strlen(name);
    if (length == 0 || name[length - 1] == '/') return false;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (libzip().fileGetExternalAttributes(archive, index, 0, &system, &attributes) != 0) return true;
    if (system != ZIP_OPSYS_UNIX) return true;
    uint32_t type = (attributes >> UNIX_TYPE_SHIFT) & UNIX_TYPE_MASK;
    return type == 0 || type == UNIX_REGULAR;
}

std::string limitReason(const zip_stat_t& stat) {
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) return "the entry is encrypted";
    if (stat.size > LARGEST_ARCHIVE_ENTRY) return "the entry inflates past 512 MiB";
    // The test for a stored size of 0 comes first and keeps the division from dividing by zero.
    // The quotient is whole: 1,999 bytes from 2 give 999 and pass, 2,000 from 2 give 1,000 and are
    // refused.
    if (stat.size > 0 && (stat.comp_size == 0 || stat.size / stat.comp_size >= LARGEST_INFLATION))
        return "the entry inflates past 1,000 times its stored size";
    return {};
}

// The whole entry, then one read more, so that libzip reaches its end and
// checks the CRC; an entry longer than it says is refused.
Result<std::shared_ptr<const std::string>> readWhole(zip_t* archive, zip_uint64_t index, uint64_t size) {
    zip_file_t* file = libzip().fopenIndex(archive, index, 0);
    if (file == nullptr) return failed<std::shared_ptr<const std::string>>(std::string("the entry cannot be read: ") + libzip().strerror(archive));
    auto bytes = std::make_shared<std::string>(size, '\0');
    uint64_t got = 0;
    std::string failure;
    while (got < size) {
        zip_int64_t read = libzip().fread(file, bytes->data() + got, size - got);
        if (read <= 0) {
            failure = read < 0 ? std::string("the entry cannot be read: ") + libzip().fileStrerror(file) : "the entry ends before its stated size";
            break;
        }
        got += static_cast<uint64_t>(read);
    }
    char extra = 0;
    if (failure.empty()) {
        zip_int64_t beyond = libzip().fread(file, &extra, 1);
        if (beyond < 0) failure = std::string("the entry cannot be read: ") + libzip().fileStrerror(file);
        if (beyond > 0) failure = "the entry inflates past its stated size";
    }
    libzip().fclose(file);
    if (!failure.empty()) return failed<std::shared_ptr<const std::string>>(failure);
    return succeeded<std::shared_ptr<const std::string>>(std::move(bytes));
}

} // namespace

namespace {

// The suffix must be given in lower case: setting bit 0x20 turns Z into z and leaves the dot and
// digits as they are.
bool endsWithInAnyCase(std::string_view name, std::string_view suffix) {
    if (name.size() <= suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if ((name[name.size() - suffix.size() + i] | 0x20) != suffix[i]) return false;
    return true;
}

} // namespace

bool isZipArchiveName(std::string_view name) { return endsWithInAnyCase(name, ".zip"); }
bool isPk3Name(std::string_view name) { return endsWithInAnyCase(name, ".pk3"); }

std::string entryBaseName(std::string_view name) {
    size_t slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

Result<std::vector<ArchiveEntry>> listArchive(const std::string& archivePath) {
    // Listing reads the central directory alone: a directory of a thousand
    // downloads is listed without a seek to each entry.
    OpenedArchive opened = openArchive(archivePath, 0);
    if (opened.archive == nullptr) return failed<std::vector<ArchiveEntry>>(opened.failure);
    std::vector<ArchiveEntry> entries;
    zip_int64_t count = libzip().getNumEntries(opened.archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        libzip().statInit(&stat);
        if (libzip().statIndex(opened.archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &stat) != 0 || stat.name == nullptr)
            continue;
        ArchiveEntry entry;
        entry.name = stat.name;
        entry.index = static_cast<uint64_t>(index);
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.storedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        entry.modified = (stat.valid & ZIP_STAT_MTIME) ? static_cast<int64_t>(stat.mtime) : 0;
        entry.plainFile = isPlainFile(opened.archive, static_cast<zip_uint64_t>(index), stat.name);
        entries.push_back(std::move(entry));
    }
    libzip().discard(opened.archive);
    return succeeded(std::move(entries));
}

bool splitArchiveEntryPath(const std::string& hostPath, std::string& archivePath, std::string& entryName) {
    // Tries each leading part in turn, shortest first: d/x.zip/maps/a.wad gives d, then d/x.zip,
    // which leaves maps/a.wad. The search starts at 1 to pass over the slash of an absolute path.
    for (size_t slash = hostPath.find('/', 1); slash != std::string::npos; slash = hostPath.find('/', slash + 1)) {
        std::string_view leading(hostPath.data(), slash);
        if (!isZipArchiveName(leading) && !isPk3Name(leading)) continue;
        struct stat status;
        std::string candidate(leading);
        // When this part does not exist no longer one can either, so the search ends.
        if (stat(candidate.c_str(), &status) != 0) return false;
        if (!S_ISREG(status.st_mode)) continue;
        archivePath = std::move(candidate);
        entryName = hostPath.substr(slash + 1);
        return !entryName.empty();
    }
    return false;
}

namespace {

// The archive read last stays open while it is unchanged: the WADs of an
// archive of thousands are read one after another without opening it,
// and checking every header, for each.
struct OpenKept {
    std::string path;
    ArchiveStamp stamp;
    zip_t* archive = nullptr;
};
OpenKept openKept;

void closeKeptArchive() {
    if (openKept.archive != nullptr) libzip().discard(openKept.archive);
    openKept = OpenKept{};
}

// The archive opened for reading; the reason when it cannot be. Each
// entry's header is not checked against the central directory at the open
// (a pass over every entry: seconds for a zip of 70,000): an entry is read
// where the central directory puts it and checked against its CRC.
zip_t* archiveForReading(const std::string& archivePath, const struct stat& status, std::string& failure) {
    if (openKept.archive != nullptr && openKept.path == archivePath && openKept.stamp == stampOf(status)) return openKept.archive;
    closeKeptArchive();
    OpenedArchive opened = openArchive(archivePath, 0);
    if (opened.archive == nullptr) {
        failure = opened.failure;
        return nullptr;
    }
    openKept = {archivePath, opened.stamp, opened.archive};
    return opened.archive;
}

// The index of the entry of that name as stored. libzip finds a name it
// would re-encode (CP437 bytes, control characters) by none of its own
// encodings, so such a name is looked for among the raw names.
zip_int64_t indexOfEntry(zip_t* archive, const std::string& entryName) {
    zip_int64_t index = libzip().nameLocate(archive, entryName.c_str(), ZIP_FL_ENC_RAW);
    if (index >= 0) return index;
    zip_int64_t count = libzip().getNumEntries(archive, 0);
    for (zip_int64_t each = 0; each < count; ++each) {
        const char* name = libzip().getName(archive, static_cast<zip_uint64_t>(each), ZIP_FL_ENC_RAW);
        if (name != nullptr && entryName == name) return each;
    }
    return -1;
}

} // namespace

bool archiveEntryStamp(const std::string& archivePath, const std::string& entryName, ArchiveEntryStamp& stamp) {
    struct stat status;
    if (stat(archivePath.c_str(), &status) != 0) return false;
    std::string failure;
    zip_t* archive = archiveForReading(archivePath, status, failure);
    if (archive == nullptr) return false;
    zip_int64_t index = indexOfEntry(archive, entryName);
    zip_stat_t entry;
    libzip().statInit(&entry);
    if (index < 0 || libzip().statIndex(archive, static_cast<zip_uint64_t>(index), 0, &entry) != 0) return false;
    stamp.size = (entry.valid & ZIP_STAT_SIZE) ? entry.size : 0;
    stamp.crc = (entry.valid & ZIP_STAT_CRC) ? entry.crc : 0;
    return true;
}

namespace {

uint64_t keptBytes() {
    uint64_t bytes = 0;
    for (const KeptEntry& entry : kept)
        if (entry.bytes) bytes += entry.bytes->size();
    return bytes;
}

// The newest entry always stays; the oldest give way while the kept bytes
// pass the budget.
void keepEntry(KeptEntry entry) {
    kept[nextKept] = std::move(entry);
    nextKept = (nextKept + 1) % KEPT_ENTRIES;
    for (size_t oldest = 0; oldest + 1 < KEPT_ENTRIES && keptBytes() > KEPT_ENTRY_BYTES; ++oldest)
        kept[(nextKept + oldest) % KEPT_ENTRIES] = KeptEntry{};
}

} // namespace

Result<std::shared_ptr<const std::string>> readArchiveEntry(const std::string& archivePath, const std::string& entryName) {
    using Bytes = std::shared_ptr<const std::string>;
    struct stat status;
    if (stat(archivePath.c_str(), &status) != 0) return failed<Bytes>(std::strerror(errno));
    for (const KeptEntry& entry : kept)
        if (entry.bytes && entry.archivePath == archivePath && entry.entryName == entryName && entry.stamp == stampOf(status))
            return succeeded(entry.bytes);
    std::string failure;
    zip_t* archive = archiveForReading(archivePath, status, failure);
    if (archive == nullptr) return failed<Bytes>(failure);
    OpenedArchive opened{archive, openKept.stamp, {}};
    zip_int64_t index = indexOfEntry(opened.archive, entryName);
    zip_stat_t stat;
    libzip().statInit(&stat);
    Result<Bytes> read = failed<Bytes>("no such entry in the archive");
    if (index >= 0 && libzip().statIndex(opened.archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0) {
        std::string refused = limitReason(stat);
        read = refused.empty() ? readWhole(opened.archive, static_cast<zip_uint64_t>(index), stat.size) : failed<Bytes>(refused);
    }
    if (read.ok()) keepEntry(KeptEntry{archivePath, entryName, opened.stamp, *read});
    return read;
}

void forgetArchiveEntries() {
    for (KeptEntry& entry : kept) entry = KeptEntry{};
    closeKeptArchive();
}
