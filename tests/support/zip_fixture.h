// Zip archives built in code for the tests and benchmarks, by libzip, and
// the places in them that hostile fixtures rewrite.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ZipMember {
    std::string name; // stored as it stands, bytes and all
    std::vector<uint8_t> data;
    bool deflated = true;
};

std::vector<uint8_t> buildZip(const std::vector<ZipMember>& members);

// Offsets of the fields of the first entry and of the end record, for
// fixtures that rewrite them: in the local header, in the central
// directory, and the central directory's offset in the end record.
struct ZipLayout {
    size_t localHeader;
    size_t centralHeader;
    size_t endRecord;
};
ZipLayout zipLayoutOf(const std::vector<uint8_t>& zip);
void putZipLong(std::vector<uint8_t>& zip, size_t at, uint32_t value);
void putZipShort(std::vector<uint8_t>& zip, size_t at, uint16_t value);

// The file of that name that the cache's directory of archives holds for an
// entry of the archive (a directory ARCHIVE-HASH), or empty.
std::string unpackedFileIn(const std::string& archivesDirectory, const std::string& archiveName, const std::string& file);
