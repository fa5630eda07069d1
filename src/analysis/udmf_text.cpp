// The parts of the UDMF block reader that run once a block or less, and
// the reader of thing blocks. A block that its reader passes over is
// jumped from one byte that can change the meaning (a brace, a quote, a
// slash) to the next, with the next place of each found by memchr and kept
// until it is passed: the things are a small part of a map.
#include "analysis/udmf_text.h"

#include "analysis/text_lines.h"
#include "analysis/udmf_blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint16_t SKILL_EASY = 1;
constexpr uint16_t SKILL_MEDIUM = 2;
constexpr uint16_t SKILL_HARD = 4;
constexpr int SKILL_KEYS = 5;
// Skills 1 and 2 are the easy ones, 3 the medium, 4 and 5 the hard ones.
constexpr uint16_t SKILL_BIT_OF_KEY[SKILL_KEYS] = {SKILL_EASY, SKILL_EASY, SKILL_MEDIUM, SKILL_HARD, SKILL_HARD};

bool isNameStart(char c) { return hasUdmfClass(c, UDMF_NAME_START); }
bool isNameCharacter(char c) { return hasUdmfClass(c, UDMF_NAME_CHARACTER); }
bool isBlank(char c) { return hasUdmfClass(c, UDMF_BLANK); }

constexpr long SHORT_COMMENT = 16;

constexpr char LANDMARK_BYTES[UDMF_LANDMARKS] = {'}', '"', '/'};

const char* nextLandmark(UdmfCursor& cursor, UdmfLandmark landmark) {
    if (cursor.at == cursor.end) return cursor.end; // an empty text may have no bytes at all
    if (!cursor.looked[landmark] || cursor.next[landmark] < cursor.at) {
        const void* found = std::memchr(cursor.at, LANDMARK_BYTES[landmark], static_cast<size_t>(cursor.end - cursor.at));
        cursor.next[landmark] = found == nullptr ? cursor.end : static_cast<const char*>(found);
        cursor.looked[landmark] = true;
    }
    return cursor.next[landmark];
}

// Past the slash at the cursor: a whole comment, or the slash alone.
// False when a block comment runs to the end.
bool passSlash(UdmfCursor& cursor, bool& wasComment) {
    bool unterminated = false;
    wasComment = skipUdmfComment(cursor, unterminated);
    if (!wasComment) ++cursor.at;
    return !unterminated;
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

// The thing blocks of a text, each with a type handed to the visitor.
struct ThingReader {
    bool hasType = false;
    UdmfThing thing{0, 0};
    UdmfThingVisitor visitor;
    void* context;

    // Most blocks and keys are told apart by their length, without a call.
    int kindOf(std::string_view name) const { return name.size() == 5 && sameLetters(name, "thing") ? 0 : UDMF_SKIP_BLOCK; }

    void field(int, std::string_view key, std::string_view value, bool quoted) {
        if (quoted) return;
        if (key.size() == 4 && sameLetters(key, "type")) {
            hasType = parseUdmfInteger(value, thing.type);
            return;
        }
        if (key.size() == 6 && sameLetters(key.substr(0, 5), "skill") && key[5] >= '1' && key[5] <= '5' &&
            sameLetters(value, "true"))
            thing.options |= SKILL_BIT_OF_KEY[key[5] - '1'];
    }

    bool blockEnd(int) {
        bool goOn = !hasType || visitor(thing, context);
        hasType = false;
        thing = UdmfThing{0, 0};
        return goOn;
    }
};

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

} // namespace

bool skipUdmfComment(UdmfCursor& cursor, bool& unterminated) {
    if (cursor.end - cursor.at < 2) return false;
    if (cursor.at[1] == '/') {
        // Mostly a short note after a block's name: looked through a byte at a time first.
        const char* at = cursor.at + 2;
        for (const char* shortEnd = std::min(at + SHORT_COMMENT, cursor.end); at < shortEnd; ++at)
            if (*at == '\n') {
                cursor.at = at;
                return true;
            }
        const void* lineEnd = at == cursor.end ? nullptr : std::memchr(at, '\n', static_cast<size_t>(cursor.end - at));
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

bool skipLongUdmfString(UdmfCursor& cursor, const char* from) {
    for (const char* at = from; at < cursor.end;) {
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

bool skipUdmfBlock(UdmfCursor& cursor) {
    for (;;) {
        const char* landmark = std::min(
            {nextLandmark(cursor, UDMF_CLOSE_BRACE), nextLandmark(cursor, UDMF_QUOTE), nextLandmark(cursor, UDMF_SLASH)});
        if (landmark == cursor.end) return false;
        cursor.at = landmark;
        bool wasComment = false;
        if (*landmark == '}') {
            ++cursor.at;
            return true;
        }
        if (*landmark == '"' ? !skipUdmfString(cursor) : !passSlash(cursor, wasComment)) return false;
    }
}

bool findUdmfBlock(UdmfCursor& cursor, UdmfScan& scan, std::string_view& name) {
    name = {}; // the name that the plain text so far ends with
    for (;;) {
        const char* plain = cursor.at;
        // Between blocks stand a name and a comment or two: read a byte at a time.
        const char* landmark = plain;
        while (landmark < cursor.end && !hasUdmfClass(*landmark, UDMF_OUTSIDE_MARK)) ++landmark;
        name = trailingName(plain, landmark, name);
        if (landmark == cursor.end) return false;
        cursor.at = landmark;
        bool wasComment = false;
        if (*landmark == '/') {
            if (!passSlash(cursor, wasComment)) return false;
            if (!wasComment) name = {};
            continue;
        }
        if (*landmark == '"') {
            bool isNamespace = assignsNamespace(plain, landmark);
            if (!skipUdmfString(cursor)) return false;
            if (isNamespace) scan.nameSpace = lowerCaseAscii(std::string_view(landmark + 1, static_cast<size_t>(cursor.at - landmark - 2)));
            name = {};
            continue;
        }
        ++cursor.at;
        return true;
    }
}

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
        int digit = base == 10 ? (static_cast<unsigned>(c - '0') < 10 ? c - '0' : 99) : digitValue(c);
        if (digit >= base) return false;
        number = number * base + digit;
        if (number > LARGEST) return false;
    }
    value = negative ? -number : number;
    return true;
}

UdmfScan scanUdmfText(std::string_view text, UdmfThingVisitor visitor, void* context) {
    ThingReader reader;
    reader.visitor = visitor;
    reader.context = context;
    return scanUdmfBlocks(text, reader);
}
