// A reader of chosen blocks of UDMF 1.1 text: `key = value;` assignments
// and `name { ... }` blocks of assignments, with // and /* */ comments,
// names in any case.
//
// The scan is made for each kind of reader, so that the reader's calls for
// every assignment of a map are inlined into the loop that reads them. A
// reader is a plain struct with three members:
//   int kindOf(std::string_view name): the kind of a block by its name, or
//       UDMF_SKIP_BLOCK to pass over it unread;
//   void field(int kind, std::string_view key, std::string_view value, bool quoted):
//       each assignment of a block read, a quoted value without its quotes;
//   bool blockEnd(int kind): at its `}`; false ends the scan.
// Text that breaks the grammar ends the scan where it stands, as does the
// end of a text that was cut short: what came before counts.
#pragma once
#include "analysis/udmf_text.h"

#include <array>
#include <cstdint>
#include <string_view>

constexpr int UDMF_SKIP_BLOCK = -1;

// Each byte's classes, looked up in one step: the readers below test them
// for every byte of a map's text.
enum UdmfByteClass : uint8_t {
    UDMF_NAME_START = 1,
    UDMF_NAME_CHARACTER = 2,
    UDMF_ENDS_PLAIN_VALUE = 4,
    UDMF_BLANK = 8,
    UDMF_OUTSIDE_MARK = 16, // a brace, quote or slash, which the text between blocks is read up to
};

constexpr std::array<uint8_t, 256> udmfByteClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        uint8_t bits = 0;
        if (letter) bits |= UDMF_NAME_START | UDMF_NAME_CHARACTER;
        if (c >= '0' && c <= '9') bits |= UDMF_NAME_CHARACTER;
        if (blank) bits |= UDMF_BLANK | UDMF_ENDS_PLAIN_VALUE;
        for (char end : {';', '{', '}', '(', ')', '"', '\'', '=', '/'})
            if (c == end) bits |= UDMF_ENDS_PLAIN_VALUE;
        if (c == '{' || c == '"' || c == '/') bits |= UDMF_OUTSIDE_MARK;
        classes[static_cast<size_t>(c)] = bits;
    }
    return classes;
}
inline constexpr std::array<uint8_t, 256> UDMF_BYTE_CLASSES = udmfByteClasses();

inline bool hasUdmfClass(char c, UdmfByteClass wanted) { return (UDMF_BYTE_CLASSES[static_cast<unsigned char>(c)] & wanted) != 0; }

// The classes that all four bytes from there have.
inline uint8_t udmfClassesOfFour(const char* at) {
    auto classOf = [](char byte) { return UDMF_BYTE_CLASSES[static_cast<unsigned char>(byte)]; };
    return classOf(at[0]) & classOf(at[1]) & classOf(at[2]) & classOf(at[3]);
}

// The bytes that a jump over a block stops at.
enum UdmfLandmark { UDMF_CLOSE_BRACE, UDMF_QUOTE, UDMF_SLASH, UDMF_LANDMARKS };

struct UdmfCursor {
    const char* at;
    const char* end;
    // Where each landmark next stands at or after the place it was looked
    // for from; end when there is none. Looked for again once passed.
    const char* next[UDMF_LANDMARKS];
    bool looked[UDMF_LANDMARKS];
};

inline UdmfCursor udmfCursorOver(std::string_view text) { return UdmfCursor{text.data(), text.data() + text.size(), {}, {}}; }

// Past a comment that begins at the cursor's slash; false when it is no
// comment. A block comment that runs to the end leaves unterminated set.
bool skipUdmfComment(UdmfCursor& cursor, bool& unterminated);
// Past the closing quote of a string longer than a few bytes, from the
// byte given on; false when the text ends first.
bool skipLongUdmfString(UdmfCursor& cursor, const char* from);
// To the `{` of the next block, past it, with the block's name, or an
// empty name when the brace follows no name; the namespace is noted on the
// way. False at the end of the text or where it breaks off.
bool findUdmfBlock(UdmfCursor& cursor, UdmfScan& scan, std::string_view& name);
// Past the `}` of a block whose keys do not matter, minding strings and
// comments; false when the text ends first.
bool skipUdmfBlock(UdmfCursor& cursor);

// Skips blanks and comments; false when a block comment runs to the end.
// It runs four times for each assignment, mostly over one blank.
__attribute__((always_inline)) inline bool skipUdmfSpace(UdmfCursor& cursor) {
    for (;;) {
        const char* at = cursor.at;
        while (at < cursor.end && hasUdmfClass(*at, UDMF_BLANK)) ++at;
        cursor.at = at;
        if (at == cursor.end || *at != '/') return true;
        bool unterminated = false;
        if (!skipUdmfComment(cursor, unterminated)) return true;
        if (unterminated) return false;
    }
}

// Past the closing quote of the string that begins at the cursor; false
// when the text ends first. A map's strings are mostly short names, read
// here a byte at a time; a longer one is searched for its quote.
constexpr long UDMF_SHORT_STRING = 16;
__attribute__((always_inline)) inline bool skipUdmfString(UdmfCursor& cursor) {
    const char* at = cursor.at + 1;
    const char* shortEnd = cursor.end - at > UDMF_SHORT_STRING ? at + UDMF_SHORT_STRING : cursor.end;
    for (; at < shortEnd; ++at) {
        if (*at == '\\') return skipLongUdmfString(cursor, cursor.at + 1); // escapes are rare: counted there
        if (*at == '"') {
            cursor.at = at + 1;
            return true;
        }
    }
    return skipLongUdmfString(cursor, cursor.at + 1);
}

__attribute__((always_inline)) inline bool readUdmfName(UdmfCursor& cursor, std::string_view& name) {
    if (cursor.at >= cursor.end || !hasUdmfClass(*cursor.at, UDMF_NAME_START)) return false;
    const char* start = cursor.at;
    const char* at = start + 1; // a local: the cursor's own place is not written back at every byte
    // Four bytes a step while all four go on the name: one branch, not four.
    while (cursor.end - at >= 4 && (udmfClassesOfFour(at) & UDMF_NAME_CHARACTER) != 0) at += 4;
    while (at < cursor.end && hasUdmfClass(*at, UDMF_NAME_CHARACTER)) ++at;
    cursor.at = at;
    name = std::string_view(start, static_cast<size_t>(at - start));
    return true;
}

__attribute__((always_inline)) inline bool takeUdmfSymbol(UdmfCursor& cursor, char symbol) {
    if (!skipUdmfSpace(cursor) || cursor.at >= cursor.end || *cursor.at != symbol) return false;
    ++cursor.at;
    return true;
}

// A value and the `;` after it. A quoted string is given without its
// quotes (escapes kept as written); quoted tells it apart from a keyword.
__attribute__((always_inline)) inline bool readUdmfValue(UdmfCursor& cursor, std::string_view& value, bool& quoted) {
    if (!skipUdmfSpace(cursor) || cursor.at >= cursor.end) return false;
    const char* start = cursor.at;
    quoted = *start == '"';
    if (quoted) {
        if (!skipUdmfString(cursor)) return false;
        value = std::string_view(start + 1, static_cast<size_t>(cursor.at - start - 2));
    } else {
        const char* at = start;
        while (at < cursor.end && !hasUdmfClass(*at, UDMF_ENDS_PLAIN_VALUE)) ++at;
        if (at == start) return false;
        cursor.at = at;
        value = std::string_view(start, static_cast<size_t>(at - start));
    }
    return takeUdmfSymbol(cursor, ';');
}

// The assignments of a block up to its `}`, each handed to the reader;
// false when the text breaks off or breaks the grammar first.
template <typename Reader>
bool readUdmfBlock(UdmfCursor& cursor, Reader& reader, int kind) {
    for (;;) {
        if (!skipUdmfSpace(cursor) || cursor.at >= cursor.end) return false;
        if (*cursor.at == '}') {
            ++cursor.at;
            return true;
        }
        std::string_view key;
        std::string_view value;
        bool quoted = false;
        if (!readUdmfName(cursor, key) || !takeUdmfSymbol(cursor, '=') || !readUdmfValue(cursor, value, quoted)) return false;
        reader.field(kind, key, value, quoted);
    }
}

// Reads the blocks of the text, handing those the reader chooses to it.
template <typename Reader>
UdmfScan scanUdmfBlocks(std::string_view text, Reader& reader) {
    UdmfScan scan;
    UdmfCursor cursor = udmfCursorOver(text);
    std::string_view name;
    while (findUdmfBlock(cursor, scan, name)) {
        int kind = name.empty() ? UDMF_SKIP_BLOCK : reader.kindOf(name);
        if (kind == UDMF_SKIP_BLOCK) {
            if (!skipUdmfBlock(cursor)) break;
            continue;
        }
        if (!readUdmfBlock(cursor, reader, kind)) break;
        if (!reader.blockEnd(kind)) {
            scan.stopped = true;
            break;
        }
    }
    return scan;
}
