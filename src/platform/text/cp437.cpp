// Code page 437, the character set of the text screen, and its Unicode pictures.
#include "platform/text/cp437.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <utility>

namespace {

// Byte 0 draws as a blank; 01h-1Fh and 7Fh are the screen's glyphs, not controls.
constexpr char32_t CP437_TO_UNICODE[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Serves both as the first byte of the table's upper half and as the first code point that is not
// ASCII.
constexpr size_t HIGH_HALF = 0x80;
constexpr uint8_t PRINTABLE_ASCII_FIRST = 0x20;
constexpr uint8_t PRINTABLE_ASCII_LAST = 0x7E;
constexpr char32_t SUBSTITUTE_CHARACTER = '?';

// Upper half sorted by code point for the reverse look-up of typed characters.
std::array<std::pair<char32_t, uint8_t>, 128> sortedHighHalf() {
    std::array<std::pair<char32_t, uint8_t>, 128> pairs{};
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {CP437_TO_UNICODE[HIGH_HALF + i], static_cast<uint8_t>(HIGH_HALF + i)};
    // Pairs compare by code point first, the order that the binary search in unicodeToCp437 relies
    // on.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

char32_t cp437ToUnicode(uint8_t byte) { return CP437_TO_UNICODE[byte]; }

// Only the upper half is searched, so the pictures of bytes 01h-1Fh and 7Fh have no way back:
// 263Ah gives -1, not 1. For é, E9h, the search finds the pair with byte 82h and returns 130.
int unicodeToCp437(char32_t codePoint) {
    if (codePoint < HIGH_HALF) return static_cast<int>(codePoint);
    // Sorted once, at the first call that needs it.
    static const auto pairs = sortedHighHalf();
    // Byte 0 makes this the smallest pair possible for the code point, so the search cannot land
    // past its entry. For a code point that is absent it stops at the next greater one or at the
    // end, hence the test that follows.
    auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(codePoint, uint8_t{0}));
    if (it == pairs.end() || it->first != codePoint) return -1;
    return it->second;
}

const char* asciiStandIn(char32_t codePoint) {
    struct StandIn {
        char32_t codePoint;
        const char* ascii;
    };
    static constexpr StandIn STAND_INS[] = {
        {0x2010, "-"},  {0x2011, "-"},   {0x2012, "-"},  {0x2013, "-"},  {0x2014, "-"},  {0x2015, "-"},
        {0x2018, "'"},  {0x2019, "'"},   {0x201A, "'"},  {0x201B, "'"},  {0x201C, "\""}, {0x201D, "\""},
        {0x201E, "\""}, {0x201F, "\""}, {0x2022, "*"},  {0x2026, "..."}, {0x2032, "'"}, {0x2033, "\""},
        {0x2039, "<"},  {0x203A, ">"},   {0x2212, "-"},  {0x00A0, " "},  {0x2002, " "},  {0x2003, " "},
        {0x2009, " "},  {0x00AD, "-"},   {0x2122, "TM"}, {0x00A9, "(C)"}, {0x00AE, "(R)"},
    };
    for (const StandIn& standIn : STAND_INS)
        if (standIn.codePoint == codePoint) return standIn.ascii;
    return nullptr;
}

// ASCII control characters pass through as they are, so outside text has to be escaped first, as
// screenFieldOf does. "é…", five bytes of UTF-8, becomes the byte 82h and three dots.
std::string cp437OfUtf8(std::string_view text) {
    std::string shown;
    char32_t character = 0;
    for (size_t at = 0, length = 1; at < text.size(); at += length) {
        if (utf8CharacterAt(text.substr(at), character, length) != Utf8Result::Character) {
            // Whatever the failed call left in length, just one byte is skipped, so reading
            // resumes at the next byte and each bad byte shows as one "?".
            length = 1;
            shown += '?';
            continue;
        }
        int code = unicodeToCp437(character);
        const char* standIn = code < 0 ? asciiStandIn(character) : nullptr;
        shown += code >= 0 ? std::string(1, static_cast<char>(code)) : standIn != nullptr ? standIn : "?";
    }
    return shown;
}

// Three bytes are the longest form written, so code points above FFFFh must not be passed, nor
// surrogates, which would give invalid UTF-8. For 2502h the bytes are E2h, 94h and 82h.
std::string utf8Of(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

bool localeIsUtf8() {
    // Must come before nl_langinfo, which reports the locale in force; a program starts in the "C"
    // locale. It changes the locale of the whole process, so it belongs before other threads
    // start.
    std::setlocale(LC_ALL, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

namespace {

// Code page 437's lines, blocks and marks as ASCII draws them: frames keep
// their shape on a terminal without UTF-8.
constexpr uint8_t FIRST_SHADE = 0xB0;
constexpr uint8_t LAST_SHADE = 0xB2;
// The three ranges adjoin and together cover B0h to DFh, so every byte there gets a shape rather
// than "?".
constexpr uint8_t FIRST_LINE = 0xB3;
constexpr uint8_t LAST_LINE = 0xDA;
constexpr uint8_t FIRST_BLOCK = 0xDB;
constexpr uint8_t LAST_BLOCK = 0xDF;

// The switch goes first because B3h, BAh, C4h and CDh lie within the range of lines and would
// otherwise come out as "+". So a double frame has C9h as "+", CDh as "=" and BAh as "|", while
// the shade B1h becomes "#".
char32_t asciiOfCp437Drawing(uint8_t byte) {
    switch (byte) {
    case 0xB3: case 0xBA: return U'|';
    case 0xC4: return U'-';
    case 0xCD: return U'=';
    case 0xAE: return U'<';
    case 0xAF: return U'>';
    case 0xF9: case 0xFA: return U'.';
    case 0xFB: return U'*'; // the check mark of levels finished
    default: break;
    }
    if (byte >= FIRST_LINE && byte <= LAST_LINE) return U'+';
    if ((byte >= FIRST_SHADE && byte <= LAST_SHADE) || (byte >= FIRST_BLOCK && byte <= LAST_BLOCK)) return U'#';
    // Accented letters end here: 82h, the é, shows as "?".
    return SUBSTITUTE_CHARACTER;
}

} // namespace

char32_t displayedCharacter(uint8_t byte, bool utf8) {
    if (utf8) return cp437ToUnicode(byte);
    if (byte >= PRINTABLE_ASCII_FIRST && byte <= PRINTABLE_ASCII_LAST) return byte;
    // Without the test for 0, an empty cell would show as "?".
    return byte == 0 ? U' ' : asciiOfCp437Drawing(byte);
}
