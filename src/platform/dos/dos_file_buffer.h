// An open file and its read windows. Seeking and reading inside the
// current window are inline: the WAD analysis makes one seek and one small
// read per directory entry and per THINGS record, and those must cost no
// more than a copy of the bytes. Several small windows let the directory
// stay buffered while the reads of a level's THINGS move elsewhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

constexpr size_t READ_WINDOW_SIZE = 16 * 1024;
constexpr size_t READ_WINDOW_COUNT = 4;

struct ReadWindow {
    uint64_t start;
    size_t length;
    uint64_t lastUse;
    uint8_t bytes[READ_WINDOW_SIZE];
};

struct DosFile {
    bool inUse;
    int descriptor;
    // An entry of an archive is read from its bytes in memory instead.
    std::shared_ptr<const std::string> memory;
    bool textMode;
    bool textEnded;
    uint64_t position;
    ReadWindow* current;
    uint64_t useCounter;
    ReadWindow windows[READ_WINDOW_COUNT];
};

// Reads what the current window does not hold; same contract as readRecords.
size_t readRecordsThroughFile(void* destination, size_t recordSize, size_t count, DosFile* file);
// The same for bytes read once, whole, far from what was read before (a
// lump of a level): what the current window does not hold is read in one
// read of those bytes alone, filling no window with their neighbours'.
size_t readRecordsStraight(void* destination, size_t recordSize, size_t count, DosFile* file);

inline int seekFile(DosFile* file, uint64_t position) {
    if (file == nullptr) return -1;
    file->position = position;
    return 0;
}

// Reads count records of recordSize bytes from the position; returns how
// many were read whole.
inline size_t readRecords(void* destination, size_t recordSize, size_t count, DosFile* file) {
    if (file == nullptr || recordSize == 0) return 0;
    size_t wanted = recordSize * count;
    const ReadWindow& window = *file->current;
    uint64_t offset = file->position - window.start; // wraps when the position lies before the window
    if (offset < window.length && wanted <= window.length - offset) {
        const uint8_t* source = window.bytes + offset;
        uint8_t* target = static_cast<uint8_t*>(destination);
        // Fixed sizes let the compiler copy the few bytes without a call.
        switch (wanted) {
        case 2: std::memcpy(target, source, 2); break;
        case 4: std::memcpy(target, source, 4); break;
        case 8: std::memcpy(target, source, 8); break;
        default: std::memcpy(target, source, wanted); break;
        }
        file->position += wanted;
        return count;
    }
    return readRecordsThroughFile(destination, recordSize, count, file);
}
