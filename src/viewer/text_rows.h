// A text file as rows of the 80-column screen, found as they are needed:
// CR LF and LF end lines, Ctrl-Z ends the text, tabs stop every 8
// columns, longer lines wrap. Bytes are code page 437; a file that is
// valid UTF-8 with other than ASCII in it is read as UTF-8.
#pragma once
#include "platform/dos/dos.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int TEXT_ROW_WIDTH = 80;

struct TextRows {
    DosFile* file = nullptr;
    bool utf8 = false;
    std::vector<uint32_t> starts; // where each row found so far begins
    bool complete = false;        // every row of the text is found
};

void startTextRows(TextRows& rows, DosFile* file);
// Finds rows until there are at least count, or the text ends.
void findRows(TextRows& rows, size_t count);
// The code page 437 bytes of the row, at most 80.
std::string rowText(const TextRows& rows, size_t row);
