// UTF-8 decoding, one character at a time.
#pragma once
#include <cstddef>
#include <string_view>

enum class Utf8Result { Character, Invalid, Unfinished };

// The UTF-8 character at the start of the text: its code point and length
// in bytes. Invalid for a byte that starts none (length 1) or a sequence
// that is broken, overlong or outside Unicode; Unfinished when the text
// ends inside a character that may still be valid.
Utf8Result utf8CharacterAt(std::string_view text, char32_t& codePoint, size_t& length);
