#include "platform/text/split_text.h"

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
