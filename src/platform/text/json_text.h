// Reading a value out of a small JSON text without a parser of its own:
// enough for the few fields of a port's save information.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The string value of the first member of that name anywhere in the text,
// its escapes decoded (\uXXXX as UTF-8, a lone surrogate as "?"); nothing
// when there is none or it is not a string.
std::optional<std::string> jsonStringValue(std::string_view json, std::string_view key);
