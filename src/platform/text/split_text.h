#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class EmptyParts { Keep, Drop };

// The parts of the text between any of the separator characters, in order.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators, EmptyParts empty);
// The words joined by ", ", the last two by lastSeparator: "a, b and c".
std::string joinedList(const std::vector<std::string>& words, const char* lastSeparator = ", ");
