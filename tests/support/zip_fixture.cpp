/*
 * Builds zip archives with libzip by way of a temporary file, and gives tests the offsets and
 * little-endian writers to alter single fields of the bytes afterwards. zipLayoutOf() reaches the
 * first central header through the end record, so it has to be called while both signatures and
 * the offset are still intact. unpackedFileIn() serves the other end, finding a file that was
 * unpacked from an archive.
 */
#include "zip_fixture.h"

#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>
#include <zip.h>

namespace {

constexpr uint32_t END_RECORD_SIGNATURE = 0x06054b50;
constexpr uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014b50;
constexpr size_t END_RECORD_SIZE = 22;
constexpr size_t END_CENTRAL_OFFSET = 16;

uint32_t longAt(const std::vector<uint8_t>& bytes, size_t at) {
    // The lowest byte comes first, whatever the host's byte order: 50 4B 05 06 reads as
    // 0x06054b50. The index at + 3 has to lie inside bytes.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

std::vector<uint8_t> buildZip(const std::vector<ZipMember>& members) {
    char path[] = "/tmp/kerdal-zip-XXXXXX";
    int descriptor = mkstemp(path);
    if (descriptor < 0) throw std::runtime_error("cannot make a temporary file");
    close(descriptor);
    int error = 0;
    // mkstemp has left an empty file at path; ZIP_TRUNCATE starts a new archive there instead of
    // reading what the file holds.
    zip_t* archive = zip_open(path, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot start a zip archive");
    for (const ZipMember& member : members) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it as late as
        // zip_close(), so the member's data has to live until then.
        zip_source_t* source = zip_source_buffer(archive, member.data.data(), member.data.size(), 0);
        zip_int64_t index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (index < 0) throw std::runtime_error("cannot add " + member.name);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), member.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write the zip archive");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

ZipLayout zipLayoutOf(const std::vector<uint8_t>& zip) {
    // The end record is the last 22 bytes only when no archive comment follows it, and zip has to
    // be at least that long.
    size_t end = zip.size() - END_RECORD_SIZE;
    if (longAt(zip, end) != END_RECORD_SIGNATURE) throw std::runtime_error("no end record where it is looked for");
    size_t central = longAt(zip, end + END_CENTRAL_OFFSET);
    if (longAt(zip, central) != CENTRAL_HEADER_SIGNATURE) throw std::runtime_error("no central directory");
    return {0, central, end};
}

void putZipLong(std::vector<uint8_t>& zip, size_t at, uint32_t value) {
    // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) zip[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void putZipShort(std::vector<uint8_t>& zip, size_t at, uint16_t value) {
    zip[at] = static_cast<uint8_t>(value);
    zip[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::string unpackedFileIn(const std::string& archivesDirectory, const std::string& archiveName, const std::string& file) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(archivesDirectory, error)) {
        std::filesystem::path path = entry.path() / file;
        // The dash belongs to the prefix, so "a.zip" matches a directory "a.zip-1f" but not
        // "a.zip2-1f".
        if (entry.path().filename().string().rfind(archiveName + "-", 0) == 0 && std::filesystem::exists(path))
            return path.string();
    }
    return {};
}
