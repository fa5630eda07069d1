#pragma once
#include "platform/text/utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character that shows a code page 437 byte on the screen.
char32_t cp437ToUnicode(uint8_t byte);
// The code page 437 byte of a typed character, or -1 when it has none.
// Code points below 80h are taken as they are.
int unicodeToCp437(char32_t codePoint);
// The nearest ASCII of a typographic character that code page 437 lacks
// (dashes, quotes, the ellipsis, ...), or null.
const char* asciiStandIn(char32_t codePoint);
// UTF-8 text (a host name) as code page 437 bytes for the screen: each
// character as itself where code page 437 has it, else its ASCII stand-in,
// else "?"; a byte that is no UTF-8 is "?" too.
std::string cp437OfUtf8(std::string_view text);
// The UTF-8 bytes of a code point of the Basic Multilingual Plane.
std::string utf8Of(char32_t codePoint);

// Takes the locale from the environment and tells whether it writes UTF-8.
bool localeIsUtf8();
// What a terminal shows for a byte of the screen: its code page 437 picture
// in a UTF-8 locale; elsewhere printable ASCII as it is, a blank for byte 0
// and "?" for every other byte.
char32_t displayedCharacter(uint8_t byte, bool utf8);
