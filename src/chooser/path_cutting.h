#pragma once
#include <string>

// Removes the last backslash and what follows it; a root's backslash
// (the third character, as in C:\) stays. A path without a backslash is
// left as it is.
void cutLastPart(std::string& path);
// Keeps the last backslash and removes what follows it.
void cutAfterLastBackslash(std::string& path);
