#include "platform/dos/dos_names.h"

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

bool fieldMatches(const char* name, const char* pattern, size_t width) {
    for (size_t i = 0; i < width; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

bool isUtf8Continuation(unsigned char character) {
    return character >= FIRST_UTF8_CONTINUATION && character <= LAST_UTF8_CONTINUATION;
}

// Upper-cases and replaces what DOS does not allow; one "_" for each
// multi-byte character.
std::string aliasCharacters(std::string_view text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char character = static_cast<unsigned char>(text[i]);
        if (character >= FIRST_UTF8_CONTINUATION) {
            while (i + 1 < text.size() && isUtf8Continuation(static_cast<unsigned char>(text[i + 1]))) ++i;
            result += REPLACEMENT;
        } else if (isShortNameCharacter(character)) {
            result += upperAscii(static_cast<char>(character));
        } else {
            result += REPLACEMENT;
        }
    }
    return result;
}

} // namespace

bool isAsciiLetter(unsigned char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

char upperAscii(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

bool isShortNameCharacter(unsigned char character) {
    bool digit = character >= '0' && character <= '9';
    return isAsciiLetter(character) || digit ||
           (character != 0 && std::strchr(SHORT_NAME_SPECIALS, character) != nullptr);
}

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

std::string upperCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upperAscii(c);
    return result;
}

std::string lowerCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

AliasBasis aliasBasis(std::string_view hostName) {
    std::string compact;
    for (char c : hostName)
        if (c != ' ') compact += c;
    size_t firstKept = compact.find_first_not_of('.');
    compact = firstKept == std::string::npos ? std::string{} : compact.substr(firstKept);
    size_t dot = compact.rfind('.');
    std::string base = compact.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string{} : compact.substr(dot + 1);
    std::erase(base, '.');
    AliasBasis basis{aliasCharacters(base), aliasCharacters(extension)};
    if (basis.base.empty()) basis.base = std::string(1, REPLACEMENT);
    if (basis.base.size() > SHORT_BASE_LENGTH) basis.base.resize(SHORT_BASE_LENGTH);
    if (basis.extension.size() > SHORT_EXTENSION_LENGTH) basis.extension.resize(SHORT_EXTENSION_LENGTH);
    return basis;
}

std::string makeAlias(const AliasBasis& basis, unsigned number) {
    std::string tail = "~" + std::to_string(number);
    size_t kept = SHORT_BASE_LENGTH > tail.size() ? SHORT_BASE_LENGTH - tail.size() : 0;
    std::string alias = basis.base.substr(0, kept) + tail;
    if (!basis.extension.empty()) alias += "." + basis.extension;
    return alias;
}

bool matchesWildcard(std::string_view dosName, std::string_view pattern) {
    NameFields name = splitFields(dosName);
    NameFields wanted = splitFields(pattern);
    return fieldMatches(name.base, wanted.base, SHORT_BASE_LENGTH) &&
           fieldMatches(name.extension, wanted.extension, SHORT_EXTENSION_LENGTH);
}
