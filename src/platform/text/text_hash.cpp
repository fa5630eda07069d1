/*
 * Hashes the parts in order into one 64-bit number and writes it zero-padded.
 */
#include "platform/text/text_hash.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

} // namespace

std::string textHashOf(std::initializer_list<std::string_view> parts) {
    uint64_t hash = FNV_OFFSET;
    for (std::string_view part : parts) {
        for (unsigned char byte : part) hash = (hash ^ byte) * FNV_PRIME;
        // Xor with zero changes nothing, so the closing zero byte is this multiplication alone; it
        // sets "ab", "c" apart from "a", "bc".
        hash *= FNV_PRIME;
    }
    char text[TEXT_HASH_DIGITS + 1];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
