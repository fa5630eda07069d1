// Zip archives as a download folder holds them: their entries listed, one
// read into memory (a stored one as it is, a compressed one inflated) or
// written out, by libzip. An entry of an archive has a host path of its
// own: the archive's path, "/", and the entry's whole name as stored.
#pragma once
#include "platform/text/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// No entry is read that inflates past this size, or past this many times
// the bytes it is stored in.
constexpr uint64_t LARGEST_ARCHIVE_ENTRY = 512ull * 1024 * 1024;
constexpr uint64_t LARGEST_INFLATION = 1000;

struct ArchiveEntry {
    std::string name; // the whole name as stored, folders and all
    uint64_t index = 0;
    uint64_t size = 0; // as the archive states
    uint64_t storedSize = 0;
    int64_t modified = 0; // seconds since 1970
    bool plainFile = true; // not a folder, a link or a device
};

// Whether the file name is that of a zip archive (.zip in any case), or of
// ZDoom's zip, a .pk3.
bool isZipArchiveName(std::string_view name);
bool isPk3Name(std::string_view name);
// The entry's name without its folders.
std::string entryBaseName(std::string_view name);
// Every entry of the archive, in its order; the reason it cannot be read.
Result<std::vector<ArchiveEntry>> listArchive(const std::string& archivePath);
// Splits the host path of an entry ("d/x.zip/maps/a.wad") into the archive's
// path and the entry's name, when a leading part of it is a zip archive
// or a pk3 that is a regular file.
bool splitArchiveEntryPath(const std::string& hostPath, std::string& archivePath, std::string& entryName);
// The bytes of the entry, checked against its CRC; kept for the next few
// asks while the archive is unchanged. The reason when it cannot be read.
Result<std::shared_ptr<const std::string>> readArchiveEntry(const std::string& archivePath, const std::string& entryName);
// What tells an entry apart from any other of that name: its stated size
// and CRC; false when the archive or the entry cannot be read.
struct ArchiveEntryStamp {
    uint64_t size = 0;
    uint32_t crc = 0;
};
bool archiveEntryStamp(const std::string& archivePath, const std::string& entryName, ArchiveEntryStamp& stamp);
// Forgets the entries kept, so that the next read inflates again.
void forgetArchiveEntries();
