/*
 * Reads numbers and lump names from an open WAD, seeking before each read so that calls may come
 * in any order.
 */
#include "analysis/wad_reading.h"

#include "analysis/wad_format.h"

namespace {

constexpr size_t LONG_SIZE = 4;

uint32_t littleEndian(const uint8_t* bytes, size_t length) {
    uint32_t value = 0;
    // Taking the last byte first, 01 02 00 00 gives 0x0201 on any host.
    for (size_t i = length; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

} // namespace

bool readWadLong(DosFile* file, uint32_t position, uint32_t& value) {
    uint8_t bytes[LONG_SIZE];
    if (seekFile(file, position) != 0 || readRecords(bytes, LONG_SIZE, 1, file) != 1) return false;
    value = littleEndian(bytes, LONG_SIZE);
    return true;
}

// Writes no terminator, so the caller zeroes the buffer beforehand.
bool readLumpName(DosFile* file, uint32_t position, char* name) {
    return seekFile(file, position) == 0 && readRecords(name, LUMP_NAME_LENGTH, 1, file) == 1;
}
