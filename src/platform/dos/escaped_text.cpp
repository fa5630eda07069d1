#include "platform/dos/escaped_text.h"

#include <cstdio>

namespace {

constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char DELETE = 0x7F;
constexpr char32_t FIRST_C1_CONTROL = 0x80;
constexpr char32_t LAST_C1_CONTROL = 0x9F;

void appendEscaped(std::string& out, unsigned char byte) {
    char escape[5];
    std::snprintf(escape, sizeof(escape), "\\x%02x", byte);
    out += escape;
}

// The length of the valid UTF-8 character at the start of text, and its
// code point; 0 when the bytes are not one.
size_t utf8Character(std::string_view text, char32_t& codePoint) {
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (length == 0 || text.size() < length) return 0;
    codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    bool outside = codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF);
    return overlong || outside ? 0 : length;
}

} // namespace

namespace {

// Whether the character at the position may reach a terminal as it is, and
// how many bytes it takes (1 for a byte that starts no valid character).
bool safeCharacterAt(std::string_view text, size_t position, size_t& length) {
    unsigned char byte = static_cast<unsigned char>(text[position]);
    length = 1;
    if (byte < 0x80) return byte >= FIRST_PRINTABLE && byte != DELETE;
    char32_t codePoint = 0;
    size_t characterLength = utf8Character(text.substr(position), codePoint);
    if (characterLength == 0) return false;
    length = characterLength;
    return codePoint < FIRST_C1_CONTROL || codePoint > LAST_C1_CONTROL;
}

} // namespace

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        if (safeCharacterAt(text, i, length)) {
            out.append(text.substr(i, length));
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'x') out += '\\';
        } else {
            for (size_t j = 0; j < length; ++j) appendEscaped(out, static_cast<unsigned char>(text[i + j]));
        }
        i += length;
    }
    return out;
}

bool isSafeForTerminal(std::string_view text) {
    for (size_t i = 0, length = 1; i < text.size(); i += length)
        if (!safeCharacterAt(text, i, length)) return false;
    return true;
}
