#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class EmptyParts { Keep, Drop };

// The parts of the text between any of the separator characters, in order.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators, EmptyParts empty);
// The text in lines of at most width bytes, broken at blanks where it can
// be and inside a word only where a word is longer than a line.
std::vector<std::string> wrappedLines(std::string_view text, size_t width);
// Adds the text to the list unless the list holds it already.
void addOnce(std::vector<std::string>& list, const std::string& text);
// The words joined by ", ", the last two by lastSeparator: "a, b and c".
std::string joinedList(const std::vector<std::string>& words, const char* lastSeparator = ", ");
