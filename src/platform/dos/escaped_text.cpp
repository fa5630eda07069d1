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

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < FIRST_PRINTABLE || byte == DELETE) {
                appendEscaped(out, byte);
            } else {
                out += static_cast<char>(byte);
                if (byte == '\\' && i + 1 < text.size() && text[i + 1] == 'x') out += '\\';
            }
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        size_t length = utf8Character(text.substr(i), codePoint);
        if (length == 0 || (codePoint >= FIRST_C1_CONTROL && codePoint <= LAST_C1_CONTROL)) {
            for (size_t j = 0; j < (length == 0 ? 1 : length); ++j) appendEscaped(out, static_cast<unsigned char>(text[i + j]));
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}
