/*
 * Makes outside text harmless to print by walking it one character at a time. safeCharacterAt is
 * the one judge for both escaping and checking, so the two agree on which characters may pass.
 */
#include "platform/text/escaped_text.h"

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

#include <cstdio>

namespace {

constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char DELETE = 0x7F;
constexpr char32_t FIRST_C1_CONTROL = 0x80;
constexpr char32_t LAST_C1_CONTROL = 0x9F;

void appendEscaped(std::string& out, unsigned char byte) {
    char escape[5];
    // Backslash, x and two digits make four characters, and the closing zero fills the fifth.
    std::snprintf(escape, sizeof(escape), "\\x%02x", byte);
    out += escape;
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
    if (utf8CharacterAt(text.substr(position), codePoint, length) != Utf8Result::Character) {
        length = 1;
        return false;
    }
    // C1 controls are valid UTF-8, yet some terminals obey them: U+009B is written as \xc2\x9b.
    return codePoint < FIRST_C1_CONTROL || codePoint > LAST_C1_CONTROL;
}

} // namespace

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        if (safeCharacterAt(text, i, length)) {
            out.append(text.substr(i, length));
            // A literal \x41 in the text becomes \\x41, so a single backslash before x marks a
            // real escape.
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

std::string screenFieldOf(std::string_view text, size_t width) {
    // Escaping comes first, since cp437OfUtf8 lets controls through; the cut comes last, when one
    // byte is one column.
    return cp437OfUtf8(escapedForTerminal(text.empty() ? std::string_view("-") : text)).substr(0, width);
}
