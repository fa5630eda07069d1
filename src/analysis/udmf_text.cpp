// A reader of UDMF 1.1 text: `key = value;` assignments and `name { ... }`
// blocks of assignments, with // and /* */ comments, names in any case.
#include "analysis/udmf_text.h"

namespace {

constexpr uint16_t SKILL_EASY = 1;
constexpr uint16_t SKILL_MEDIUM = 2;
constexpr uint16_t SKILL_HARD = 4;
constexpr int SKILL_KEYS = 5;
// Skills 1 and 2 are the easy ones, 3 the medium, 4 and 5 the hard ones.
constexpr uint16_t SKILL_BIT_OF_KEY[SKILL_KEYS] = {SKILL_EASY, SKILL_EASY, SKILL_MEDIUM, SKILL_HARD, SKILL_HARD};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lowerAscii(text[i]) != lowerName[i]) return false;
    return true;
}

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameCharacter(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

struct Cursor {
    const char* at;
    const char* end;
};

// Skips blanks and comments; false when an unterminated block comment
// runs to the end.
bool skipSpace(Cursor& cursor) {
    while (cursor.at < cursor.end) {
        char c = *cursor.at;
        if (isBlank(c)) {
            ++cursor.at;
        } else if (c == '/' && cursor.end - cursor.at >= 2 && cursor.at[1] == '/') {
            while (cursor.at < cursor.end && *cursor.at != '\n') ++cursor.at;
        } else if (c == '/' && cursor.end - cursor.at >= 2 && cursor.at[1] == '*') {
            cursor.at += 2;
            while (cursor.end - cursor.at >= 2 && !(cursor.at[0] == '*' && cursor.at[1] == '/')) ++cursor.at;
            if (cursor.end - cursor.at < 2) {
                cursor.at = cursor.end;
                return false;
            }
            cursor.at += 2;
        } else {
            return true;
        }
    }
    return true;
}

bool readName(Cursor& cursor, std::string_view& name) {
    if (cursor.at >= cursor.end || !isNameStart(*cursor.at)) return false;
    const char* start = cursor.at;
    while (cursor.at < cursor.end && isNameCharacter(*cursor.at)) ++cursor.at;
    name = std::string_view(start, static_cast<size_t>(cursor.at - start));
    return true;
}

bool takeSymbol(Cursor& cursor, char symbol) {
    if (!skipSpace(cursor) || cursor.at >= cursor.end || *cursor.at != symbol) return false;
    ++cursor.at;
    return true;
}

bool endsPlainValue(char c) {
    return isBlank(c) || c == ';' || c == '{' || c == '}' || c == '(' || c == ')' || c == '"' || c == '\'' ||
           c == '=' || c == '/';
}

// A value and the `;` after it. A quoted string is given without its
// quotes (escapes kept as written); quoted tells it apart from a keyword.
bool readValue(Cursor& cursor, std::string_view& value, bool& quoted) {
    if (!skipSpace(cursor) || cursor.at >= cursor.end) return false;
    const char* start = cursor.at;
    quoted = *start == '"';
    if (quoted) {
        ++cursor.at;
        while (cursor.at < cursor.end && *cursor.at != '"')
            cursor.at += *cursor.at == '\\' && cursor.end - cursor.at >= 2 ? 2 : 1;
        if (cursor.at >= cursor.end) return false;
        value = std::string_view(start + 1, static_cast<size_t>(cursor.at - start - 1));
        ++cursor.at;
    } else {
        while (cursor.at < cursor.end && !endsPlainValue(*cursor.at)) ++cursor.at;
        if (cursor.at == start) return false;
        value = std::string_view(start, static_cast<size_t>(cursor.at - start));
    }
    return takeSymbol(cursor, ';');
}

struct ThingBlock {
    bool hasType = false;
    UdmfThing thing{0, 0};
};

void noteThingKey(std::string_view key, std::string_view value, bool quoted, ThingBlock& block) {
    if (quoted) return;
    if (sameName(key, "type")) {
        block.hasType = parseUdmfInteger(value, block.thing.type);
        return;
    }
    if (key.size() == 6 && sameName(key.substr(0, 5), "skill") && key[5] >= '1' && key[5] <= '5' &&
        sameName(value, "true"))
        block.thing.options |= SKILL_BIT_OF_KEY[key[5] - '1'];
}

// The assignments of a block up to its `}`; false when the text breaks
// off or breaks the grammar first.
bool readBlock(Cursor& cursor, bool isThing, ThingBlock& block) {
    for (;;) {
        if (!skipSpace(cursor) || cursor.at >= cursor.end) return false;
        if (*cursor.at == '}') {
            ++cursor.at;
            return true;
        }
        std::string_view key;
        std::string_view value;
        bool quoted = false;
        if (!readName(cursor, key) || !takeSymbol(cursor, '=') || !readValue(cursor, value, quoted)) return false;
        if (isThing) noteThingKey(key, value, quoted, block);
    }
}

std::string lowerCopy(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = lowerAscii(c);
    return lower;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

} // namespace

bool parseUdmfInteger(std::string_view text, int64_t& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    constexpr int64_t LARGEST = int64_t{1} << 40; // far beyond any thing type; no overflow
    int64_t number = 0;
    for (char c : text) {
        int digit = digitValue(c);
        if (digit >= base) return false;
        number = number * base + digit;
        if (number > LARGEST) return false;
    }
    value = negative ? -number : number;
    return true;
}

UdmfScan scanUdmfText(std::string_view text, UdmfThingVisitor visitor, void* context) {
    UdmfScan scan;
    Cursor cursor{text.data(), text.data() + text.size()};
    while (skipSpace(cursor) && cursor.at < cursor.end) {
        std::string_view name;
        if (!readName(cursor, name) || !skipSpace(cursor) || cursor.at >= cursor.end) break;
        if (*cursor.at == '{') {
            ++cursor.at;
            bool isThing = sameName(name, "thing");
            ThingBlock block;
            if (!readBlock(cursor, isThing, block)) break;
            if (isThing && block.hasType && !visitor(block.thing, context)) {
                scan.stopped = true;
                break;
            }
        } else if (*cursor.at == '=') {
            ++cursor.at;
            std::string_view value;
            bool quoted = false;
            if (!readValue(cursor, value, quoted)) break;
            if (quoted && sameName(name, "namespace")) scan.nameSpace = lowerCopy(value);
        } else {
            break;
        }
    }
    return scan;
}
