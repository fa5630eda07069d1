/*
 * Cuts a text into lines and words as views into the caller's own characters, so nothing is copied
 * and that text must outlive them. For line after line, start at 0 and pass the same position back
 * until nextTextLine returns false.
 */
#include "analysis/text_lines.h"

namespace {

// Blanks and every other ASCII control character, as trimmed around a word.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

} // namespace

bool nextTextLine(std::string_view text, size_t& at, std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    line = text.substr(at, end - at);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    // May land past the size when the last line has no line end: "A\r\nB" gives A and position 3,
    // then B and position 5.
    at = end + 1;
    return true;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    return text.substr(first);
}

std::string_view withoutBlanks(std::string_view text) {
    text = withoutLeadingBlanks(text);
    size_t length = text.size();
    while (length > 0 && isBlank(text[length - 1])) --length;
    return text.substr(0, length);
}

bool sameLetters(std::string_view a, std::string_view b) { return equalInAnyCase(a, b); }

bool startsWithLetters(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameLetters(text.substr(0, prefix.size()), prefix);
}
