/*
 * Finds a string member in JSON text by going from quote to quote, without building a tree or
 * checking the syntax. A string followed by a colon is taken for a name. Depth is not tracked, so
 * the first member of that name counts, however deeply nested.
 */
#include "platform/text/json_text.h"

#include "platform/text/cp437.h"

namespace {

size_t skipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    return at;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The string that starts at the quote; nothing when it does not end.
std::optional<std::string> stringAt(std::string_view text, size_t at, size_t& end) {
    std::string value;
    for (size_t i = at + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            end = i + 1;
            return value;
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'u': {
            // All four digits must lie inside the text, as the loop reads up to i + 4.
            if (i + 4 >= text.size()) return std::nullopt;
            char32_t code = 0;
            for (size_t k = 1; k <= 4; ++k) {
                int digit = hexValue(text[i + k]);
                if (digit < 0) return std::nullopt;
                code = code * 16 + static_cast<char32_t>(digit);
            }
            i += 4;
            value += code >= 0xD800 && code <= 0xDFFF ? std::string("?") : utf8Of(code);
            break;
        }
        default: value += text[i]; break; // \" \\ \/
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> jsonStringValue(std::string_view json, std::string_view key) {
    for (size_t at = json.find('"'); at != std::string_view::npos; at = json.find('"', at)) {
        size_t end = 0;
        std::optional<std::string> name = stringAt(json, at, end);
        if (!name) return std::nullopt;
        size_t colon = skipBlanks(json, end);
        bool isMember = colon < json.size() && json[colon] == ':';
        if (!isMember) {
            // A string without a colon, such as an array element, is passed over.
            at = end;
            continue;
        }
        size_t value = skipBlanks(json, colon + 1);
        if (*name == key) {
            // The first member of that name decides: if its value is a number, null or an object,
            // the search ends with nothing.
            if (value >= json.size() || json[value] != '"') return std::nullopt;
            return stringAt(json, value, end);
        }
        // A string value is passed over whole, so that nothing inside it is taken for a name.
        at = value;
        // Other values are not skipped, so the next quote may lie inside an object or array and
        // its members are searched too.
        if (at < json.size() && json[at] == '"') {
            size_t after = 0;
            if (!stringAt(json, at, after)) return std::nullopt;
            at = after;
        }
    }
    return std::nullopt;
}
