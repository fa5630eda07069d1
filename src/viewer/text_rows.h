// A text file as rows of the 80-column screen, found as they are needed:
// CR LF and LF end lines, Ctrl-Z ends the text, tabs stop every 8
// columns, longer lines wrap. Bytes are code page 437; a file that is
// valid UTF-8 with other than ASCII in it is read as UTF-8.
//
// Positions are 64-bit, and memory stays small at any size: only the start
// of every 4,096th row is kept, and rows are found again from there.
#pragma once
#include "platform/dos/dos.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int TEXT_ROW_WIDTH = 80;

struct TextRows {
    DosFile* file = nullptr;
    bool utf8 = false;
    std::vector<uint64_t> marks; // marks[i]: where row i * ROWS_PER_MARK begins
    uint64_t known = 0;          // rows found from the start of the text so far
    uint64_t lastKnownStart = 0; // where the last of them begins
    bool complete = false;       // the last row found is the text's last
    // The bytes the row search reads, a block at a time.
    std::vector<uint8_t> block;
    uint64_t blockStart = 0;
    size_t blockLength = 0;
    // The bytes before a position that a step back reads: kept, so that
    // stepping back row by row reads them once. End reads the file's tail
    // into them, and the rows shown from the end are taken from there too.
    std::unique_ptr<uint8_t[]> before;
    size_t beforeCapacity = 0;
    size_t beforeLength = 0;
    uint64_t beforeStart = 0;
    bool beforeReachesFileEnd = false;
    // Bytes found plain (no line end, tab or byte past 7Fh): a step back
    // over a text without line ends looks at each of them once.
    uint64_t plainStart = 0;
    uint64_t plainEnd = 0;
};

struct RowStep {
    uint64_t next = 0; // where the row after it begins
    bool last = false; // no row follows
};

void startTextRows(TextRows& rows, DosFile* file);
// Finds rows until at least count are known, or the text ends.
void findRows(TextRows& rows, uint64_t count);
// Where a row already found begins.
uint64_t rowStart(TextRows& rows, uint64_t row);
// The row that begins at the position.
RowStep stepRow(TextRows& rows, uint64_t position);
// Where the row before the one at the position begins, found backwards
// from the nearest line end; a line longer than 64 KB is taken to begin 64
// KB back, as pagers do.
uint64_t previousRowStart(TextRows& rows, uint64_t position);
// Where the text ends as seen from the end of the file: the file's end, or
// a Ctrl-Z in its last 64 KB.
uint64_t textEndFromFileEnd(TextRows& rows);
// The code page 437 bytes of the row that begins at the position, at most 80.
std::string rowTextAt(TextRows& rows, uint64_t position);
