// Little-endian numbers in the bytes of a lump read into memory; the
// caller keeps each read within the bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

inline uint16_t lumpWordAt(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
inline int16_t lumpSignedWordAt(std::string_view bytes, size_t at) { return static_cast<int16_t>(lumpWordAt(bytes, at)); }
inline uint32_t lumpLongAt(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(lumpWordAt(bytes, at)) | static_cast<uint32_t>(lumpWordAt(bytes, at + 2)) << 16;
}
