// DOS 8.3 names: validity, the short aliases of long host names, and the
// wildcard match of the directory search.
#pragma once
#include "platform/text/ascii_case.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr size_t SHORT_BASE_LENGTH = 8;
constexpr size_t SHORT_EXTENSION_LENGTH = 3;

// Character classes of DOS names: ASCII only, whatever the locale.
bool isAsciiLetter(unsigned char character);
bool isShortNameCharacter(unsigned char character);
// A host name that DOS could hold as it is (in either case).
bool isValidShortName(std::string_view name);

// The parts a short alias is made of: upper case, spaces and leading dots
// dropped, characters DOS does not allow replaced by "_".
// Held in fixed fields, zero past their lengths, so that two compare as bytes.
struct AliasBasis {
    char base[SHORT_BASE_LENGTH] = {};           // at least one character
    char extension[SHORT_EXTENSION_LENGTH] = {};
    uint8_t baseLength = 0;
    uint8_t extensionLength = 0;
    std::string_view baseText() const { return {base, baseLength}; }
    std::string_view extensionText() const { return {extension, extensionLength}; }
    bool operator==(const AliasBasis& other) const { return std::memcmp(this, &other, sizeof(AliasBasis)) == 0; }
};
static_assert(sizeof(AliasBasis) == SHORT_BASE_LENGTH + SHORT_EXTENSION_LENGTH + 2, "compared as its bytes: no padding");
AliasBasis aliasBasis(std::string_view hostName);
// The first character of the alias basis, found without the rest of it.
char aliasLead(std::string_view hostName);
// "MYLEVE~1.WAD": the base shortened so that base, "~" and number fit 8.
std::string makeAlias(const AliasBasis& basis, unsigned number);

// Matches a DOS name against a pattern as the FCB search does: both split
// into a blank-padded 8-character name and 3-character extension, "*"
// fills the rest of its field with "?", "?" matches any character or a
// blank, letters compare without case.
bool matchesWildcard(std::string_view dosName, std::string_view pattern);
