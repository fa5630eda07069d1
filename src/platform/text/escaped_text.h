#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Outside text (a host name, a path, an environment value) made safe for a
// terminal: valid UTF-8 printable characters stay, control characters and
// bytes that are not valid UTF-8 are written as \xNN, and a backslash
// before "x" is doubled so that the escapes cannot be forged.
std::string escapedForTerminal(std::string_view text);
// True when the text holds only valid UTF-8 printable characters.
bool isSafeForTerminal(std::string_view text);
// Outside text as a field of a screen's row: escaped, in code page 437,
// "-" when empty, at most width bytes.
std::string screenFieldOf(std::string_view text, size_t width);
