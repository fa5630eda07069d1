// Case of ASCII letters only, whatever the locale: DOS names and host
// names compared as DOS compares them.
#pragma once
#include <string>
#include <string_view>

char upperAscii(char character);
std::string upperCaseAscii(std::string_view text);
std::string lowerCaseAscii(std::string_view text);
// Whether the text has no lower-case ASCII letter: upperCaseAscii keeps it.
bool isUpperCaseAscii(std::string_view text);
// Equal but for the case of ASCII letters.
bool equalInAnyCase(std::string_view a, std::string_view b);
