/*
 * Quotes a word for a POSIX shell, leaving it bare when it holds nothing but letters, digits and
 * harmless punctuation.
 */
#include "platform/host/shell_quote.h"

#include <string_view>

namespace {

constexpr char SAFE_PUNCTUATION[] = "@%+=:,./_-";

bool needsNoQuotes(const std::string& word) {
    // An empty word must become '' or the shell would drop it.
    if (word.empty()) return false;
    for (unsigned char c : word) {
        bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && std::string_view(SAFE_PUNCTUATION).find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

std::string shellQuoted(const std::string& word) {
    if (needsNoQuotes(word)) return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and reopens: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
