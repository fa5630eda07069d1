#pragma once
#include "analysis/game_flags.h"
#include "analysis/wad_findings.h"
#include "analysis/wad_format.h"

#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string_view>

// Classifies a lump by its name alone: content flags and game evidence.
void classifyLumpName(const char* lumpName, WadFindings& findings, GameFlags& games);
// A bit for each two first bytes that begin a row, by the name's low 16
// bits as they stand: a name that begins otherwise matches none.
using RowBeginnings = std::bitset<1u << 16>;
RowBeginnings findRowBeginnings();
inline const RowBeginnings& rowBeginnings() {
    static const RowBeginnings beginnings = findRowBeginnings();
    return beginnings;
}
// The classification of a name that begins as a row does.
void classifyNameOfRowKey(uint64_t name, WadFindings& findings, GameFlags& games);
// The same as classifyLumpName for a name as one little-endian value, zero
// after its end. Most names begin with two bytes no row begins with: those
// are told inline, without a call; a loop over many names passes the
// beginnings it took once.
inline void classifyLumpNameValue(uint64_t name, WadFindings& findings, GameFlags& games,
                                  const RowBeginnings& beginnings = rowBeginnings()) {
    if (beginnings[name & 0xFFFF]) classifyNameOfRowKey(name, findings, games);
}
// A lump name as one little-endian value: its bytes up to the first zero
// byte or the eighth byte, zero after its end. The one reading of a name,
// for the 8-byte field of a directory entry (read whole, as its bytes after
// the end may be anything) and for shorter names alike.
uint64_t lumpNameValue(std::string_view name);
// The same for the 8-byte field, read whole: the bytes from the first zero
// one on are cleared. Without a branch, so that a loop over many fields
// can take several at once.
inline uint64_t fieldNameValue(const char* field) {
    uint64_t value;
    std::memcpy(&value, field, LUMP_NAME_LENGTH);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    constexpr uint64_t LOW_BITS = 0x0101010101010101u, HIGH_BITS = 0x8080808080808080u;
    // The lowest bit marked is the high bit of the first zero byte (a byte
    // above it may be marked wrongly, never one below): shifted down to that
    // byte's low bit, less one, it keeps the bytes before it; with no zero
    // byte it keeps all.
    uint64_t zeroBytes = (value - LOW_BITS) & ~value & HIGH_BITS;
    uint64_t firstZero = zeroBytes & (uint64_t{0} - zeroBytes);
    return value & ((firstZero >> 7) - 1);
}
