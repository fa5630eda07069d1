// The things every port plays: DOOM 2's editor numbers, with none of the
// flags that only Boom and MBF read. What a port must know of a level's
// things is judged by these rules, and the walk's scan of THINGS tells by
// them whether a level holds nothing else.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The editor numbers of DOOM 2's things, which every port knows; 0 too,
// which vanilla DOOM passes over.
constexpr uint16_t DOOM2_THING_RANGES[][2] = {{0, 89},       {2001, 2008}, {2010, 2015}, {2018, 2019}, {2022, 2026},
                                              {2028, 2028}, {2035, 2035}, {2045, 2049}, {3001, 3006}};
constexpr uint16_t THING_BOOM_FLAGS = 0x20 | 0x40;
constexpr uint16_t THING_MBF_FRIEND = 0x80;
// Editors of other games set this bit; with it the lower bits mean something else.
constexpr uint16_t THING_RESERVED_FLAG = 0x100;

// Every DOOM 2 editor number is below this: a bit for each number below it.
constexpr size_t DOOM2_TYPE_BOUND = 4096;
constexpr size_t TYPE_BITS_PER_WORD = 64;

constexpr std::array<uint64_t, DOOM2_TYPE_BOUND / TYPE_BITS_PER_WORD> doom2TypeBits() {
    std::array<uint64_t, DOOM2_TYPE_BOUND / TYPE_BITS_PER_WORD> bits{};
    for (const auto& range : DOOM2_THING_RANGES)
        for (size_t type = range[0]; type <= range[1]; ++type)
            bits[type / TYPE_BITS_PER_WORD] |= uint64_t{1} << (type % TYPE_BITS_PER_WORD);
    return bits;
}

inline constexpr std::array<uint64_t, DOOM2_TYPE_BOUND / TYPE_BITS_PER_WORD> DOOM2_TYPE_BITS = doom2TypeBits();

constexpr bool isDoom2ThingType(uint16_t type) {
    return type < DOOM2_TYPE_BOUND && (DOOM2_TYPE_BITS[type / TYPE_BITS_PER_WORD] >> (type % TYPE_BITS_PER_WORD) & 1) != 0;
}

// A Boom or MBF flag, read as one: a thing with the reserved bit is left
// alone, its flags being another game's.
constexpr bool hasPortThingFlags(uint16_t flags) {
    return (flags & THING_RESERVED_FLAG) == 0 && (flags & (THING_BOOM_FLAGS | THING_MBF_FRIEND)) != 0;
}

constexpr bool isVanillaThing(uint16_t type, uint16_t flags) { return isDoom2ThingType(type) && !hasPortThingFlags(flags); }
