#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char SHORT_NAME_SPECIALS[] = "!#$%&'()-@^_`{}~";
constexpr char REPLACEMENT = '_';
constexpr char BLANK = ' ';
constexpr unsigned char FIRST_UTF8_CONTINUATION = 0x80;
constexpr unsigned char LAST_UTF8_CONTINUATION = 0xBF;

struct NameFields {
    char base[SHORT_BASE_LENGTH];
    char extension[SHORT_EXTENSION_LENGTH];
};

void fillField(char* field, size_t width, std::string_view text) {
    bool star = false;
    for (size_t i = 0; i < width; ++i) {
        if (!star && i < text.size() && text[i] == '*') star = true;
        if (star) {
            field[i] = '?';
        } else {
            field[i] = i < text.size() ? upperAscii(text[i]) : BLANK;
        }
    }
}

// "." and ".." are names without an extension; others split at the last dot.
NameFields splitFields(std::string_view name) {
    NameFields fields;
    size_t dot = name.rfind('.');
    // Without this test the split at the last dot would turn ".." into the base "." with an empty
    // extension.
    bool dotName = name == "." || name == "..";
    if (dotName || dot == std::string_view::npos) {
        fillField(fields.base, SHORT_BASE_LENGTH, name);
        fillField(fields.extension, SHORT_EXTENSION_LENGTH, "");
    } else {
        fillField(fields.base, SHORT_BASE_LENGTH, name.substr(0, dot));
        fillField(fields.extension, SHORT_EXTENSION_LENGTH, name.substr(dot + 1));
    }
    return fields;
}

// Only the pattern's question marks are wild. As short names are padded with blanks, a question
// mark accepts the padding too, so "DOOM?.WAD" matches both DOOM.WAD and DOOM2.WAD.
bool fieldMatches(const char* name, const char* pattern, size_t width) {
    for (size_t i = 0; i < width; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

bool isUtf8Continuation(unsigned char character) {
    return character >= FIRST_UTF8_CONTINUATION && character <= LAST_UTF8_CONTINUATION;
}

} // namespace

bool isAsciiLetter(unsigned char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

namespace {

constexpr std::array<bool, 256> shortNameCharacterTable() {
    std::array<bool, 256> allowed{};
    // Entries not set below stay false, among them the blank, the dot and the bytes from 0x80 up.
    for (int c = '0'; c <= '9'; ++c) allowed[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) allowed[c] = allowed[c - 'A' + 'a'] = true;
    for (const char* special = SHORT_NAME_SPECIALS; *special != '\0'; ++special) allowed[static_cast<unsigned char>(*special)] = true;
    return allowed;
}
constexpr std::array<bool, 256> SHORT_NAME_CHARACTERS = shortNameCharacterTable();

// What an alias makes of each ASCII byte: itself upper-cased where DOS
// allows it, else the replacement.
constexpr std::array<char, 128> aliasCharacterTable() {
    // Reads SHORT_NAME_CHARACTERS, which therefore has to be defined first. Here 'a' gives 'A' and
    // '+' gives '_'.
    std::array<char, 128> made{};
    for (int c = 0; c < 128; ++c)
        made[c] = SHORT_NAME_CHARACTERS[c] ? (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c)) : REPLACEMENT;
    return made;
}
constexpr std::array<char, 128> ALIAS_CHARACTERS = aliasCharacterTable();

} // namespace

bool isShortNameCharacter(unsigned char character) { return SHORT_NAME_CHARACTERS[character]; }

// Splits at the first dot, so a second dot lands in the extension and fails the character test
// there, as in "A.B.C". An empty base is refused, which covers "." and "..", and so is a trailing
// dot with nothing after it.
bool isValidShortName(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > SHORT_BASE_LENGTH || extension.size() > SHORT_EXTENSION_LENGTH) return false;
    if (dot != std::string_view::npos && extension.empty()) return false;
    for (char c : base)
        if (!isShortNameCharacter(static_cast<unsigned char>(c))) return false;
    for (char c : extension)
        if (!isShortNameCharacter(static_cast<unsigned char>(c))) return false;
    return true;
}


namespace {

// The characters an alias takes from a part of a host name, up to the
// limit: blanks (and, in the base, dots) are left out first; then each
// character is upper-cased, and one that DOS does not allow, or a
// multi-byte character, becomes "_". Returns how many it wrote.
uint8_t takeAliasCharacters(std::string_view text, bool dropDots, size_t limit, char* out) {
    size_t count = 0;
    bool inMultiByte = false;
    for (char byte : text) {
        unsigned char character = static_cast<unsigned char>(byte);
        if (character < FIRST_UTF8_CONTINUATION) {
            if (character == BLANK || (dropDots && character == '.')) continue;
            inMultiByte = false;
            if (count == limit) break;
            out[count++] = ALIAS_CHARACTERS[character];
            continue;
        }
        // The bytes of one multi-byte character give a single "_": for C3 A9 the lead byte writes
        // it and A9 is skipped here. A further lead byte is no continuation, so two such
        // characters give "__".
        if (inMultiByte && isUtf8Continuation(character)) continue;
        if (count == limit) break;
        inMultiByte = true;
        out[count++] = REPLACEMENT;
    }
    return static_cast<uint8_t>(count);
}

} // namespace

// "My Level.v2.wad" gives the base MYLEVELV and the extension WAD: the last dot splits, the blank
// and the inner dot drop out, and the base stops at eight characters.
AliasBasis aliasBasis(std::string_view hostName) {
    // Leading blanks and dots go; the last dot after them starts the extension.
    size_t start = hostName.find_first_not_of(" .");
    if (start == std::string_view::npos) start = hostName.size();
    size_t dot = hostName.rfind('.');
    // A dot among the leading ones starts no extension: for ".bashrc" start is 1 and dot is 0, so
    // "bashrc" is all base.
    bool hasExtension = dot != std::string_view::npos && dot >= start;
    std::string_view base = hostName.substr(start, hasExtension ? dot - start : std::string_view::npos);
    AliasBasis basis;
    basis.baseLength = takeAliasCharacters(base, true, SHORT_BASE_LENGTH, basis.base);
    if (hasExtension)
        basis.extensionLength = takeAliasCharacters(hostName.substr(dot + 1), false, SHORT_EXTENSION_LENGTH, basis.extension);
    // Reached when the name is empty or holds nothing but blanks and dots.
    if (basis.baseLength == 0) {
        basis.base[0] = REPLACEMENT;
        basis.baseLength = 1;
    }
    return basis;
}

// Has to agree with the first base character aliasBasis gives for the same name, so a change to
// the skipping or replacing there must be made here too.
char aliasLead(std::string_view hostName) {
    // The first character after leading blanks and dots begins the base.
    size_t start = hostName.find_first_not_of(" .");
    if (start == std::string_view::npos) return REPLACEMENT;
    unsigned char character = static_cast<unsigned char>(hostName[start]);
    if (character >= FIRST_UTF8_CONTINUATION || !isShortNameCharacter(character)) return REPLACEMENT;
    return upperAscii(hostName[start]);
}

std::string makeAlias(const AliasBasis& basis, unsigned number) {
    // Written into one buffer and made a string once: a base, "~", up to
    // ten digits, "." and an extension. The fields are copied whole, as
    // fixed sizes copy without a call, and cut by the lengths.
    char digits[10];
    size_t digitCount = 0;
    // Digits are filled in from the end of the array backwards; testing after the step lets number
    // 0 yield one digit.
    do {
        digits[sizeof(digits) - ++digitCount] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    char alias[SHORT_BASE_LENGTH + 1 + sizeof(digits) + 1 + SHORT_EXTENSION_LENGTH];
    // Number 12 has two digits, so five base characters stay and MYLEVELV becomes MYLEV~12. From
    // seven digits on nothing of the base is kept, and the comparison keeps the unsigned
    // subtraction from wrapping.
    size_t kept = std::min<size_t>(basis.baseLength, SHORT_BASE_LENGTH > digitCount + 1 ? SHORT_BASE_LENGTH - digitCount - 1 : 0);
    std::memcpy(alias, basis.base, SHORT_BASE_LENGTH);
    size_t length = kept;
    alias[length++] = '~';
    std::memcpy(alias + length, digits + sizeof(digits) - digitCount, digitCount);
    length += digitCount;
    if (basis.extensionLength > 0) {
        alias[length++] = '.';
        std::memcpy(alias + length, basis.extension, SHORT_EXTENSION_LENGTH);
        length += basis.extensionLength;
    }
    return std::string(alias, length);
}

// A pattern without an extension asks for a blank one: "*" finds only names that have no
// extension, while "*.*" finds the others as well.
bool matchesWildcard(std::string_view dosName, std::string_view pattern) {
    NameFields name = splitFields(dosName);
    NameFields wanted = splitFields(pattern);
    return fieldMatches(name.base, wanted.base, SHORT_BASE_LENGTH) &&
           fieldMatches(name.extension, wanted.extension, SHORT_EXTENSION_LENGTH);
}
