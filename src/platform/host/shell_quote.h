#pragma once
#include <string>

// A word as a POSIX shell reads it back unchanged.
std::string shellQuoted(const std::string& word);
