// Reading files: text lines and binary records through read windows, so
// that many small seeks and reads cost no system call while they stay
// inside them.
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/archive/zip_archive.h"
#include "platform/text/host_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t OPEN_FILE_LIMIT = 4;
constexpr uint8_t END_OF_TEXT = 0x1A; // Ctrl-Z ends a DOS text file
constexpr int END_OF_FILE = -1;

} // namespace

namespace {

constinit DosFile openFiles[OPEN_FILE_LIMIT];
std::string lastOpenFailure;

DosFile* freeSlot() {
    for (DosFile& file : openFiles)
        if (!file.inUse) return &file;
    return nullptr;
}

ssize_t readAt(const DosFile* file, uint8_t* destination, size_t length, uint64_t offset) {
    if (file->memory) {
        if (offset >= file->memory->size()) return 0;
        size_t count = std::min<uint64_t>(length, file->memory->size() - offset);
        std::memcpy(destination, file->memory->data() + offset, count);
        return static_cast<ssize_t>(count);
    }
    ssize_t got;
    do {
        got = pread(file->descriptor, destination, length, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

bool windowHolds(const ReadWindow& window, uint64_t position) {
    return position >= window.start && position < window.start + window.length;
}

// A window is filled from the block boundary at or before the position:
// a read a little before the last one (a lump before the one just read)
// then finds its bytes in the same window.
constexpr uint64_t READ_WINDOW_ALIGNMENT = 4096;
static_assert(READ_WINDOW_SIZE >= 2 * READ_WINDOW_ALIGNMENT, "a window reaches well past its position");

// Makes a window that holds the position current: one that already does,
// or the least recently used one, filled around the position.
bool selectWindowAtPosition(DosFile* file) {
    size_t chosen = 0;
    for (size_t i = 0; i < READ_WINDOW_COUNT; ++i) {
        if (windowHolds(file->windows[i], file->position)) {
            file->current = &file->windows[i];
            file->windows[i].lastUse = ++file->useCounter;
            return true;
        }
        if (file->windows[i].lastUse < file->windows[chosen].lastUse) chosen = i;
    }
    ReadWindow& window = file->windows[chosen];
    uint64_t start = file->position - file->position % READ_WINDOW_ALIGNMENT;
    ssize_t got = readAt(file, window.bytes, READ_WINDOW_SIZE, start);
    window.start = start;
    window.length = got > 0 ? static_cast<size_t>(got) : 0;
    window.lastUse = ++file->useCounter;
    file->current = &window;
    return windowHolds(window, file->position);
}

// Copies up to length bytes from the position; returns how many there were.
// Reads straight to the destination from the position, past the windows,
// until the bytes are read or the file ends; how many were read.
size_t readPastWindows(DosFile* file, uint8_t* destination, size_t length) {
    size_t got = 0;
    while (got < length) {
        ssize_t read = readAt(file, destination + got, length - got, file->position);
        if (read <= 0) break;
        got += static_cast<size_t>(read);
        file->position += static_cast<size_t>(read);
    }
    return got;
}

size_t readBytes(DosFile* file, uint8_t* destination, size_t length) {
    size_t copied = 0;
    while (copied < length) {
        if (!windowHolds(*file->current, file->position) && length - copied >= READ_WINDOW_SIZE) {
            // A long read goes straight to its destination, past the windows.
            size_t got = readPastWindows(file, destination + copied, length - copied);
            copied += got;
            if (copied < length) break;
            continue;
        }
        if (!windowHolds(*file->current, file->position) && !selectWindowAtPosition(file)) break;
        const ReadWindow& window = *file->current;
        size_t offset = static_cast<size_t>(file->position - window.start);
        size_t chunk = std::min(length - copied, window.length - offset);
        std::memcpy(destination + copied, window.bytes + offset, chunk);
        copied += chunk;
        file->position += chunk;
    }
    return copied;
}

int nextByte(DosFile* file) {
    uint8_t byte;
    return readBytes(file, &byte, 1) == 1 ? byte : END_OF_FILE;
}

int peekByte(DosFile* file) {
    int byte = nextByte(file);
    if (byte != END_OF_FILE) --file->position;
    return byte;
}

// A DOS text stream: CR LF reads as LF, Ctrl-Z ends the file.
int nextTextByte(DosFile* file) {
    if (file->textEnded) return END_OF_FILE;
    int byte = nextByte(file);
    if (byte == END_OF_TEXT) {
        file->textEnded = true;
        return END_OF_FILE;
    }
    if (byte == '\r' && peekByte(file) == '\n') return nextByte(file);
    // A lone CR ends a line too, as classic Mac OS writes them.
    if (byte == '\r') return '\n';
    return byte;
}

// The bytes of the archive entry that the path names, when it names one;
// the reason it cannot be read becomes the open's failure.
std::shared_ptr<const std::string> archiveEntryBytes(const std::string& hostPath) {
    std::string archivePath, entryName;
    if (!splitArchiveEntryPath(hostPath, archivePath, entryName)) return nullptr;
    Result<std::shared_ptr<const std::string>> bytes = readArchiveEntry(archivePath, entryName);
    if (!bytes.ok()) {
        lastOpenFailure = bytes.failure;
        return nullptr;
    }
    return *bytes;
}

int openRegularFile(const std::string& hostPath) {
    // Non-blocking, so that a FIFO that slipped past the listing cannot
    // hang the open; anything but a regular file is refused after it.
    int descriptor = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        lastOpenFailure = std::strerror(errno);
        return -1;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        lastOpenFailure = "not a regular file";
        close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

DosFile* openFile(const char* name, const char* mode) {
    if (name == nullptr || mode == nullptr) return nullptr;
    DosLocation location;
    if (!resolveDosPath(name, location) || location.isDirectory) {
        lastOpenFailure = "no such file";
        return nullptr;
    }
    return openHostFile(hostPathOf(location), mode);
}

DosFile* openHostFile(const std::string& hostPath, const char* mode) {
    if (mode == nullptr || mode[0] != 'r') return nullptr;
    DosFile* file = freeSlot();
    if (file == nullptr) return nullptr;
    int descriptor = openRegularFile(hostPath);
    std::shared_ptr<const std::string> memory;
    if (descriptor < 0 && (errno == ENOTDIR || errno == ENOENT) && !(memory = archiveEntryBytes(hostPath))) return nullptr;
    if (descriptor < 0 && !memory) return nullptr;
    file->inUse = true;
    file->descriptor = descriptor;
    file->memory = std::move(memory);
    file->textMode = std::strchr(mode, 'b') == nullptr;
    file->textEnded = false;
    file->position = 0;
    file->current = &file->windows[0];
    file->useCounter = 0;
    for (ReadWindow& window : file->windows) {
        window.start = 0;
        window.length = 0;
        window.lastUse = 0;
    }
    return file;
}

const char* openFailureReason() { return lastOpenFailure.c_str(); }

namespace {

std::string companionTextIn(const DirListing* listing, const std::string& dosFileName, std::string& lookedFor) {
    std::string base = dosFileName.substr(0, dosFileName.find('.'));
    std::string textName = base + ".TXT";
    lookedFor = textName;
    if (!listing) return {};
    const DirEntryInfo* wad = findEntryByDosName(*listing, dosFileName);
    if (wad != nullptr && (isArchiveEntry(*wad) || isPk3Name(wad->hostName))) {
        // A WAD inside an archive has the archive's text of its stem, else its only one.
        std::string baseName = entryBaseName(wad->hostName);
        lookedFor = baseName.substr(0, baseName.rfind('.')) + ".txt in " + wad->hostName.substr(0, wad->hostName.find('/'));
        const DirEntryInfo* text = archiveCompanionOf(*listing, *wad, ".txt");
        return text != nullptr ? text->dosName : std::string();
    }
    // A long host name's own stem comes first: the DOS name's alias can
    // match another add-on's text (MYLEVE~1.TXT of "My Level Notes.txt").
    const DirEntryInfo* file = findEntryByDosName(*listing, dosFileName);
    if (file != nullptr && upperCaseAscii(file->hostName) != file->dosName) {
        std::string stem = file->hostName.substr(0, file->hostName.rfind('.'));
        lookedFor += " and " + stem + ".txt";
        const DirEntryInfo* text = findEntryByHostNameInAnyCase(*listing, stem + ".txt");
        if (text != nullptr && !(text->attributes & ATTR_DIRECTORY)) return text->dosName;
    }
    if (const DirEntryInfo* text = findEntryByDosName(*listing, textName);
        text != nullptr && !(text->attributes & ATTR_DIRECTORY) && !isArchiveEntry(*text))
        return text->dosName;
    // A WAD unpacked beside its zip has the zip's text, as its twin there would.
    for (const auto& [name, twin] : listing->twinsInArchives) {
        if (file == nullptr || name != file->hostName) continue;
        lookedFor += " and the text in " + twin.substr(0, twin.find('/'));
        const DirEntryInfo* text = archiveCompanionOf(*listing, DirEntryInfo{twin, {}, 0}, ".txt");
        if (text != nullptr) return text->dosName;
    }
    return {};
}

} // namespace

std::string companionTextFile(const std::string& dosFileName, std::string& lookedFor) {
    auto listing = listHostDirectory(hostPathOf(driveCurrentDirectory(currentDriveIndex())));
    return companionTextIn(listing.get(), dosFileName, lookedFor);
}

std::string companionTextOfHostFile(const std::string& hostPath) {
    // An entry of an archive is listed in the archive's directory, by the
    // archive's name, "/" and its own.
    std::string archivePath, entryName;
    bool inArchive = splitArchiveEntryPath(hostPath, archivePath, entryName);
    std::string directory = hostDirectoryOf(inArchive ? archivePath : hostPath);
    std::string listedName = inArchive ? hostBaseNameOf(archivePath) + "/" + entryName : hostBaseNameOf(hostPath);
    auto listing = listHostDirectory(directory);
    if (!listing) return {};
    const DirEntryInfo* file = findEntryByHostName(*listing, listedName);
    if (file == nullptr) return {};
    std::string lookedFor;
    std::string text = companionTextIn(listing.get(), file->dosName, lookedFor);
    return text.empty() ? text : joinHostPath(directory, findEntryByDosName(*listing, text)->hostName);
}

void closeFile(DosFile* file) {
    if (file == nullptr || !file->inUse) return;
    if (file->descriptor >= 0) close(file->descriptor);
    file->memory.reset();
    file->inUse = false;
}

void closeEveryFile() {
    for (DosFile& file : openFiles) closeFile(&file);
}

uint64_t fileLength(DosFile* file) {
    struct stat status;
    if (file != nullptr && file->inUse && file->memory) return file->memory->size();
    if (file == nullptr || !file->inUse || fstat(file->descriptor, &status) != 0) return 0;
    return static_cast<uint64_t>(status.st_size);
}

char* readLine(char* buffer, int size, DosFile* file) {
    if (buffer == nullptr || size <= 0 || file == nullptr) return nullptr;
    int stored = 0;
    bool gotAny = false;
    while (stored < size - 1) {
        int byte = file->textMode ? nextTextByte(file) : nextByte(file);
        if (byte == END_OF_FILE) break;
        gotAny = true;
        buffer[stored++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    buffer[stored] = '\0';
    return gotAny ? buffer : nullptr;
}

size_t readRecordsStraight(void* destination, size_t recordSize, size_t count, DosFile* file) {
    if (file == nullptr || recordSize == 0) return 0;
    size_t wanted = recordSize * count;
    if (windowHolds(*file->current, file->position) &&
        wanted <= file->current->start + file->current->length - file->position)
        return readRecords(destination, recordSize, count, file);
    return readPastWindows(file, static_cast<uint8_t*>(destination), wanted) / recordSize;
}

size_t readRecordsThroughFile(void* destination, size_t recordSize, size_t count, DosFile* file) {
    if (file == nullptr || recordSize == 0) return 0;
    size_t got = readBytes(file, static_cast<uint8_t*>(destination), recordSize * count);
    return got / recordSize;
}
