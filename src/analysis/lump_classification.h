#pragma once
#include "analysis/game_flags.h"
#include "analysis/wad_findings.h"

#include <bitset>
#include <cstdint>
#include <string_view>

// Classifies a lump by its name alone: content flags and game evidence.
void classifyLumpName(const char* lumpName, WadFindings& findings, GameFlags& games);
// The first two bytes of a name as one value: the classification's rows
// are indexed by them.
inline uint16_t keyOfValue(uint64_t name) { return static_cast<uint16_t>((name & 0xFF) << 8 | (name >> 8 & 0xFF)); }
// A bit for each key that begins a row: a name of any other key matches none.
std::bitset<1u << 16> findKeysOfRows();
inline const std::bitset<1u << 16>& keysOfRows() {
    static const std::bitset<1u << 16> keys = findKeysOfRows();
    return keys;
}
// The classification of a name whose key begins a row.
void classifyNameOfRowKey(uint64_t name, WadFindings& findings, GameFlags& games);
// The same as classifyLumpName for a name as one little-endian value, zero
// after its end. Most names begin with two bytes no row begins with: those
// are told inline, without a call.
inline void classifyLumpNameValue(uint64_t name, WadFindings& findings, GameFlags& games) {
    if (keysOfRows()[keyOfValue(name)]) classifyNameOfRowKey(name, findings, games);
}
// A lump name as one little-endian value: its bytes up to the first zero
// byte or the eighth byte, zero after its end. The one reading of a name,
// for the 8-byte field of a directory entry (read whole, as its bytes after
// the end may be anything) and for shorter names alike.
uint64_t lumpNameValue(std::string_view name);
