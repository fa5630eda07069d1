/*
 * Cuts text at separator bytes, wraps it to a width, joins words and adds to lists without
 * repeats. wrappedLines builds on splitAt; the functions share no state and count bytes, not
 * characters.
 */
#include "platform/text/split_text.h"

#include <algorithm>

// With Keep, "a,,b" at commas gives "a", "" and "b", and an empty text gives one empty part; Drop
// leaves the empty ones out.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators, EmptyParts empty) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find_first_of(separators, start);
        std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty() || empty == EmptyParts::Keep) parts.emplace_back(part);
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string joinedList(const std::vector<std::string>& words, const char* lastSeparator) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : i + 1 == words.size() ? lastSeparator : ", ") + words[i];
    return text;
}

std::vector<std::string> wrappedLines(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    // With a width of zero the cutting loop below would never end.
    if (width == 0) return lines;
    std::string line;
    for (std::string word : splitAt(text, " ", EmptyParts::Drop)) {
        // At width 4, "ab cdefghi" becomes "ab", "cdef" and "ghi"; the rest of a cut word may
        // share its line with the next.
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void addOnce(std::vector<std::string>& list, const std::string& text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}
