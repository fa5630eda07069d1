#include "viewer/text_rows.h"

#include "platform/console/cp437.h"

namespace {

constexpr uint8_t END_OF_TEXT = 0x1A;
constexpr int TAB_STOP = 8;
constexpr size_t UTF8_SAMPLE = 64 * 1024;
constexpr char UNSHOWN = '?';
constexpr int NO_BYTE = -1;

int byteAt(DosFile* file, uint32_t position) {
    uint8_t byte = 0;
    if (seekFile(file, position) != 0 || readRecords(&byte, 1, 1, file) != 1) return NO_BYTE;
    return byte;
}

bool endsText(int byte) { return byte == NO_BYTE || byte == END_OF_TEXT; }

// The UTF-8 character at the position, as a code point; 0 when the bytes
// there are no character (or the text ends inside it).
char32_t fileCharacterAt(DosFile* file, uint32_t position, size_t& length) {
    char bytes[4];
    size_t got = 0;
    for (; got < sizeof(bytes); ++got) {
        int byte = byteAt(file, position + static_cast<uint32_t>(got));
        if (byte == NO_BYTE) break;
        bytes[got] = static_cast<char>(byte);
    }
    char32_t character = 0;
    if (got == 0 || utf8CharacterAt(std::string_view(bytes, got), character, length) != Utf8Result::Character) return 0;
    return character;
}

bool sampleIsUtf8(DosFile* file) {
    bool beyondAscii = false;
    for (uint32_t position = 0; position < UTF8_SAMPLE;) {
        int byte = byteAt(file, position);
        if (endsText(byte)) break;
        if (byte < 0x80) {
            ++position;
            continue;
        }
        size_t length = 1;
        if (fileCharacterAt(file, position, length) == 0) {
            // A character cut by the end of the sample still counts as valid.
            return position + 4 > UTF8_SAMPLE && beyondAscii;
        }
        beyondAscii = true;
        position += static_cast<uint32_t>(length);
    }
    return beyondAscii;
}

struct DecodedRow {
    std::string text;
    uint32_t next = 0;
    bool last = false;
};

// The bytes a row can take at most: 80 characters of up to four bytes, a
// line end, and the byte after it.
constexpr size_t ROW_BYTES_AT_MOST = 4 * TEXT_ROW_WIDTH + 3;

struct RowBytes {
    uint8_t bytes[ROW_BYTES_AT_MOST];
    size_t length;
};

RowBytes readRowBytes(DosFile* file, uint32_t position) {
    RowBytes chunk;
    chunk.length = seekFile(file, position) == 0 ? readRecords(chunk.bytes, 1, ROW_BYTES_AT_MOST, file) : 0;
    return chunk;
}

int byteOf(const RowBytes& chunk, size_t index) { return index < chunk.length ? chunk.bytes[index] : NO_BYTE; }

// Takes a line end at the index, if one stands there.
bool takeLineEnd(const RowBytes& chunk, size_t& index) {
    int byte = byteOf(chunk, index);
    if (byte == '\n') {
        index += 1;
        return true;
    }
    if (byte == '\r' && byteOf(chunk, index + 1) == '\n') {
        index += 2;
        return true;
    }
    return false;
}

// The character a byte of 80h and up begins, in code page 437; the byte
// itself when it begins no UTF-8 character.
char characterAt(const RowBytes& chunk, size_t index, bool utf8, size_t& length) {
    length = 1;
    char32_t character = 0;
    std::string_view rest(reinterpret_cast<const char*>(chunk.bytes) + index, chunk.length - index);
    if (!utf8 || utf8CharacterAt(rest, character, length) != Utf8Result::Character) {
        length = 1;
        return static_cast<char>(chunk.bytes[index]);
    }
    int code = unicodeToCp437(character);
    return code > 0 ? static_cast<char>(code) : UNSHOWN;
}

DecodedRow decodeRow(const TextRows& rows, uint32_t position) {
    RowBytes chunk = readRowBytes(rows.file, position);
    DecodedRow row;
    row.text.reserve(TEXT_ROW_WIDTH);
    size_t index = 0;
    for (;;) {
        if (static_cast<int>(row.text.size()) == TEXT_ROW_WIDTH) {
            takeLineEnd(chunk, index); // a line of exactly 80 columns is one row
            break;
        }
        int byte = byteOf(chunk, index);
        if (endsText(byte)) {
            row.last = true;
            break;
        }
        if (takeLineEnd(chunk, index)) break;
        if (byte == '\t') {
            do row.text += ' ';
            while (row.text.size() % TAB_STOP != 0 && static_cast<int>(row.text.size()) < TEXT_ROW_WIDTH);
            ++index;
            continue;
        }
        size_t length = 1;
        row.text += byte >= 0x80 ? characterAt(chunk, index, rows.utf8, length) : static_cast<char>(byte);
        index += length;
    }
    if (!row.last) row.last = endsText(byteOf(chunk, index));
    row.next = position + static_cast<uint32_t>(index);
    return row;
}

} // namespace

void startTextRows(TextRows& rows, DosFile* file) {
    rows = TextRows{};
    rows.file = file;
    rows.utf8 = sampleIsUtf8(file);
    rows.starts.push_back(0);
}

void findRows(TextRows& rows, size_t count) {
    while (rows.starts.size() < count && !rows.complete) {
        DecodedRow row = decodeRow(rows, rows.starts.back());
        if (row.last) {
            rows.complete = true;
        } else {
            rows.starts.push_back(row.next);
        }
    }
}

std::string rowText(const TextRows& rows, size_t row) {
    if (row >= rows.starts.size()) return {};
    return decodeRow(rows, rows.starts[row]).text;
}
