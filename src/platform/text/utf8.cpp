/*
 * Decodes the first character of a text that must not be empty, setting the code point only on
 * success.
 */
#include "platform/text/utf8.h"

Utf8Result utf8CharacterAt(std::string_view text, char32_t& codePoint, size_t& length) {
    unsigned char lead = static_cast<unsigned char>(text[0]);
    length = 1;
    if (lead < 0x80) {
        codePoint = lead;
        return Utf8Result::Character;
    }
    // C0 and C1 could only start overlong forms, so the check further down needs no two-byte case.
    size_t needed = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (needed == 0) return Utf8Result::Invalid;
    // The mask keeps the lead's payload bits: E2 82 AC starts with 2 and ends as 20ACh.
    char32_t value = lead & (0x7F >> needed);
    for (size_t i = 1; i < needed; ++i) {
        if (i >= text.size()) return Utf8Result::Unfinished;
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return Utf8Result::Invalid;
        value = (value << 6) | (byte & 0x3F);
    }
    bool overlong = (needed == 3 && value < 0x800) || (needed == 4 && value < 0x10000);
    bool outside = value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF);
    if (overlong || outside) return Utf8Result::Invalid;
    codePoint = value;
    length = needed;
    return Utf8Result::Character;
}
