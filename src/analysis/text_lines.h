// Lines and words of the text lumps that the analysis reads (DEHACKED,
// COMPLVL, MAPINFO and its kin), compared in any case.
#pragma once
#include "platform/dos/dos_names.h"

#include <string_view>

// The next line of the text from at, which moves past its end: LF, CR LF
// and a lone CR each end a line.
bool nextTextLine(std::string_view text, size_t& at, std::string_view& line);
// The C locale's white space: space, tab, line ends, form feed and vertical tab.
inline bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
std::string_view withoutBlanks(std::string_view text); // spaces, tabs and line ends at both ends
std::string_view withoutLeadingBlanks(std::string_view text);
bool sameLetters(std::string_view a, std::string_view b); // equal in any case (ASCII)
bool startsWithLetters(std::string_view text, std::string_view prefix);
