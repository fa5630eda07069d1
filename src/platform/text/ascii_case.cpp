/*
 * ASCII letters change case by arithmetic, without the locale, so bytes from 80h up, as in UTF-8
 * or code page 437 text, pass through unchanged.
 */
#include "platform/text/ascii_case.h"

char upperAscii(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

std::string upperCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upperAscii(c);
    return result;
}

std::string lowerCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool equalInAnyCase(std::string_view a, std::string_view b) {
    // Unequal sizes end it here, so the loop may index b by the length of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

bool isUpperCaseAscii(std::string_view text) {
    for (char c : text)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}
