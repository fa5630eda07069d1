#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t MAX_EXTRA_WORDS = 20;
constexpr size_t EXTRA_WORD_SIZE = 12;

// Splits the extra parameters at blanks into at least MAX_EXTRA_WORDS
// slots (empty ones included). Longer words and further words are kept.
std::vector<std::string> splitExtraWords(const char* extraParameters);
