// A reader of UDMF 1.1 text: `key = value;` assignments and `name { ... }`
// blocks of assignments, with // and /* */ comments, names in any case.
//
// Only thing blocks and the namespace matter here, and maps are mostly
// other blocks, so everything else is passed over by jumping from one byte
// that can change the meaning (a brace, a quote, a slash) to the next, with
// the next place of each found by memchr and kept until it is passed.
#include "analysis/udmf_text.h"

#include "analysis/text_lines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint16_t SKILL_EASY = 1;
constexpr uint16_t SKILL_MEDIUM = 2;
constexpr uint16_t SKILL_HARD = 4;
constexpr int SKILL_KEYS = 5;
// Skills 1 and 2 are the easy ones, 3 the medium, 4 and 5 the hard ones.
constexpr uint16_t SKILL_BIT_OF_KEY[SKILL_KEYS] = {SKILL_EASY, SKILL_EASY, SKILL_MEDIUM, SKILL_HARD, SKILL_HARD};

// Each byte's classes, looked up in one step: the readers below test them
// for every byte of a map's text.
enum ByteClass : uint8_t { NAME_START = 1, NAME_CHARACTER = 2, ENDS_PLAIN_VALUE = 4, BLANK = 8 };

constexpr std::array<uint8_t, 256> byteClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        uint8_t bits = 0;
        if (letter) bits |= NAME_START | NAME_CHARACTER;
        if (c >= '0' && c <= '9') bits |= NAME_CHARACTER;
        if (blank) bits |= BLANK | ENDS_PLAIN_VALUE;
        for (char end : {';', '{', '}', '(', ')', '"', '\'', '=', '/'})
            if (c == end) bits |= ENDS_PLAIN_VALUE;
        classes[static_cast<size_t>(c)] = bits;
    }
    return classes;
}
constexpr std::array<uint8_t, 256> BYTE_CLASSES = byteClasses();

bool hasClass(char c, ByteClass wanted) { return (BYTE_CLASSES[static_cast<unsigned char>(c)] & wanted) != 0; }
bool isNameStart(char c) { return hasClass(c, NAME_START); }
bool isNameCharacter(char c) { return hasClass(c, NAME_CHARACTER); }
bool isBlank(char c) { return hasClass(c, BLANK); }

// The bytes that a jump stops at.
enum Landmark { OPEN_BRACE, CLOSE_BRACE, QUOTE, SLASH, LANDMARK_COUNT };
constexpr char LANDMARK_BYTES[LANDMARK_COUNT] = {'{', '}', '"', '/'};

struct Cursor {
    const char* at;
    const char* end;
    // Where each landmark next stands at or after the place it was looked
    // for from; end when there is none. Looked for again once passed.
    const char* next[LANDMARK_COUNT];
    bool looked[LANDMARK_COUNT];
};

Cursor cursorOver(std::string_view text) {
    Cursor cursor{text.data(), text.data() + text.size(), {}, {}};
    return cursor;
}

const char* nextLandmark(Cursor& cursor, Landmark landmark) {
    if (cursor.at == cursor.end) return cursor.end; // an empty text may have no bytes at all
    if (!cursor.looked[landmark] || cursor.next[landmark] < cursor.at) {
        const void* found = std::memchr(cursor.at, LANDMARK_BYTES[landmark], static_cast<size_t>(cursor.end - cursor.at));
        cursor.next[landmark] = found == nullptr ? cursor.end : static_cast<const char*>(found);
        cursor.looked[landmark] = true;
    }
    return cursor.next[landmark];
}

// Past a comment that begins at the cursor's slash; false when it is no
// comment. A block comment that runs to the end leaves unterminated set.
bool skipComment(Cursor& cursor, bool& unterminated) {
    if (cursor.end - cursor.at < 2) return false;
    if (cursor.at[1] == '/') {
        const void* lineEnd = std::memchr(cursor.at, '\n', static_cast<size_t>(cursor.end - cursor.at));
        cursor.at = lineEnd == nullptr ? cursor.end : static_cast<const char*>(lineEnd);
        return true;
    }
    if (cursor.at[1] != '*') return false;
    for (const char* at = cursor.at + 2; at < cursor.end;) {
        const void* star = std::memchr(at, '*', static_cast<size_t>(cursor.end - at));
        if (star == nullptr) break;
        at = static_cast<const char*>(star) + 1;
        if (at < cursor.end && *at == '/') {
            cursor.at = at + 1;
            return true;
        }
    }
    cursor.at = cursor.end;
    unterminated = true;
    return true;
}

// Past the slash at the cursor: a whole comment, or the slash alone.
// False when a block comment runs to the end.
bool passSlash(Cursor& cursor, bool& wasComment) {
    bool unterminated = false;
    wasComment = skipComment(cursor, unterminated);
    if (!wasComment) ++cursor.at;
    return !unterminated;
}

// Skips blanks and comments; false when a block comment runs to the end.
// Inlined: it runs four times for each assignment, mostly over one blank.
__attribute__((always_inline)) inline bool skipSpace(Cursor& cursor) {
    while (cursor.at < cursor.end) {
        if (isBlank(*cursor.at)) {
            ++cursor.at;
            continue;
        }
        bool unterminated = false;
        if (*cursor.at != '/' || !skipComment(cursor, unterminated)) return true;
        if (unterminated) return false;
    }
    return true;
}

// Past the closing quote of the string that begins at the cursor; false
// when the text ends first.
bool skipString(Cursor& cursor) {
    for (const char* at = cursor.at + 1; at < cursor.end;) {
        const void* quote = std::memchr(at, '"', static_cast<size_t>(cursor.end - at));
        if (quote == nullptr) break;
        const char* found = static_cast<const char*>(quote);
        size_t backslashes = 0;
        while (found - backslashes > at && found[-1 - static_cast<ptrdiff_t>(backslashes)] == '\\') ++backslashes;
        if (backslashes % 2 == 0) {
            cursor.at = found + 1;
            return true;
        }
        at = found + 1;
    }
    cursor.at = cursor.end;
    return false;
}

// Past the `}` of a block whose keys do not matter, minding strings and
// comments; false when the text ends first.
bool skipBlock(Cursor& cursor) {
    for (;;) {
        const char* landmark =
            std::min({nextLandmark(cursor, CLOSE_BRACE), nextLandmark(cursor, QUOTE), nextLandmark(cursor, SLASH)});
        if (landmark == cursor.end) return false;
        cursor.at = landmark;
        bool wasComment = false;
        if (*landmark == '}') {
            ++cursor.at;
            return true;
        }
        if (*landmark == '"' ? !skipString(cursor) : !passSlash(cursor, wasComment)) return false;
    }
}

__attribute__((always_inline)) inline bool readName(Cursor& cursor, std::string_view& name) {
    if (cursor.at >= cursor.end || !isNameStart(*cursor.at)) return false;
    const char* start = cursor.at;
    while (cursor.at < cursor.end && isNameCharacter(*cursor.at)) ++cursor.at;
    name = std::string_view(start, static_cast<size_t>(cursor.at - start));
    return true;
}

__attribute__((always_inline)) inline bool takeSymbol(Cursor& cursor, char symbol) {
    if (!skipSpace(cursor) || cursor.at >= cursor.end || *cursor.at != symbol) return false;
    ++cursor.at;
    return true;
}

bool endsPlainValue(char c) { return hasClass(c, ENDS_PLAIN_VALUE); }

// A value and the `;` after it. A quoted string is given without its
// quotes (escapes kept as written); quoted tells it apart from a keyword.
__attribute__((always_inline)) inline bool readValue(Cursor& cursor, std::string_view& value, bool& quoted) {
    if (!skipSpace(cursor) || cursor.at >= cursor.end) return false;
    const char* start = cursor.at;
    quoted = *start == '"';
    if (quoted) {
        if (!skipString(cursor)) return false;
        value = std::string_view(start + 1, static_cast<size_t>(cursor.at - start - 2));
    } else {
        while (cursor.at < cursor.end && !endsPlainValue(*cursor.at)) ++cursor.at;
        if (cursor.at == start) return false;
        value = std::string_view(start, static_cast<size_t>(cursor.at - start));
    }
    return takeSymbol(cursor, ';');
}

// The assignments of a block up to its `}`, each handed to the reader;
// false when the text breaks off or breaks the grammar first.
// Each assignment of a map passes here: its readers are inlined into it.
bool readBlock(Cursor& cursor, const UdmfBlockReader& reader, int kind) {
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
        reader.field(kind, key, value, quoted, reader.context);
    }
}

struct ThingBlock {
    bool hasType = false;
    UdmfThing thing{0, 0};
    UdmfThingVisitor visitor;
    void* context;
};

// Most blocks and keys are told apart by their length, without a call.
int thingKindOf(std::string_view name, void*) { return name.size() == 5 && sameLetters(name, "thing") ? 0 : UDMF_SKIP_BLOCK; }

void noteThingKey(int, std::string_view key, std::string_view value, bool quoted, void* context) {
    ThingBlock& block = *static_cast<ThingBlock*>(context);
    if (quoted) return;
    if (key.size() == 4 && sameLetters(key, "type")) {
        block.hasType = parseUdmfInteger(value, block.thing.type);
        return;
    }
    if (key.size() == 6 && sameLetters(key.substr(0, 5), "skill") && key[5] >= '1' && key[5] <= '5' &&
        sameLetters(value, "true"))
        block.thing.options |= SKILL_BIT_OF_KEY[key[5] - '1'];
}

bool endThingBlock(int, void* context) {
    ThingBlock& block = *static_cast<ThingBlock*>(context);
    bool goOn = !block.hasType || block.visitor(block.thing, block.context);
    block.hasType = false;
    block.thing = UdmfThing{0, 0};
    return goOn;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The name that a run of plain text (no comment, string or brace) ends
// with, before blanks; a run of blanks keeps the name before it.
std::string_view trailingName(const char* start, const char* end, std::string_view before) {
    const char* last = end;
    while (last > start && isBlank(last[-1])) --last;
    if (last == start) return before;
    const char* first = last;
    while (first > start && isNameCharacter(first[-1])) --first;
    if (first == last || !isNameStart(*first)) return {};
    if (first > start && !isBlank(first[-1]) && first[-1] != ';' && first[-1] != '}') return {};
    return std::string_view(first, static_cast<size_t>(last - first));
}

// Whether the plain text before a quote ends in `namespace =`.
bool assignsNamespace(const char* start, const char* quote) {
    const char* last = quote;
    while (last > start && isBlank(last[-1])) --last;
    if (last == start || last[-1] != '=') return false;
    return sameLetters(trailingName(start, last - 1, {}), "namespace");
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

UdmfScan scanUdmfBlocks(std::string_view text, const UdmfBlockReader& reader) {
    UdmfScan scan;
    Cursor cursor = cursorOver(text);
    std::string_view name; // the name that the plain text so far ends with
    for (;;) {
        const char* plain = cursor.at;
        const char* landmark =
            std::min({nextLandmark(cursor, OPEN_BRACE), nextLandmark(cursor, QUOTE), nextLandmark(cursor, SLASH)});
        name = trailingName(plain, landmark, name);
        if (landmark == cursor.end) break;
        cursor.at = landmark;
        bool wasComment = false;
        if (*landmark == '/') {
            if (!passSlash(cursor, wasComment)) break;
            if (!wasComment) name = {};
            continue;
        }
        if (*landmark == '"') {
            bool isNamespace = assignsNamespace(plain, landmark);
            if (!skipString(cursor)) break;
            if (isNamespace) scan.nameSpace = lowerCaseAscii(std::string_view(landmark + 1, static_cast<size_t>(cursor.at - landmark - 2)));
            name = {};
            continue;
        }
        ++cursor.at;
        int kind = name.empty() ? UDMF_SKIP_BLOCK : reader.kindOf(name, reader.context);
        name = {};
        if (kind == UDMF_SKIP_BLOCK) {
            if (!skipBlock(cursor)) break;
            continue;
        }
        if (!readBlock(cursor, reader, kind)) break;
        if (!reader.blockEnd(kind, reader.context)) {
            scan.stopped = true;
            break;
        }
    }
    return scan;
}

UdmfScan scanUdmfText(std::string_view text, UdmfThingVisitor visitor, void* context) {
    ThingBlock block;
    block.visitor = visitor;
    block.context = context;
    return scanUdmfBlocks(text, UdmfBlockReader{thingKindOf, noteThingKey, endThingBlock, &block});
}
