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

// Takes a line end at the position, if one stands there.
bool takeLineEnd(DosFile* file, uint32_t& position) {
    int byte = byteAt(file, position);
    if (byte == '\n') {
        position += 1;
        return true;
    }
    if (byte == '\r' && byteAt(file, position + 1) == '\n') {
        position += 2;
        return true;
    }
    return false;
}

DecodedRow decodeRow(const TextRows& rows, uint32_t position) {
    DecodedRow row;
    for (;;) {
        if (static_cast<int>(row.text.size()) == TEXT_ROW_WIDTH) {
            takeLineEnd(rows.file, position); // a line of exactly 80 columns is one row
            break;
        }
        int byte = byteAt(rows.file, position);
        if (endsText(byte)) {
            row.last = true;
            break;
        }
        if (takeLineEnd(rows.file, position)) break;
        if (byte == '\t') {
            do row.text += ' ';
            while (row.text.size() % TAB_STOP != 0 && static_cast<int>(row.text.size()) < TEXT_ROW_WIDTH);
            ++position;
            continue;
        }
        size_t length = 1;
        char32_t character = rows.utf8 && byte >= 0x80 ? fileCharacterAt(rows.file, position, length) : 0;
        if (character != 0) {
            int code = unicodeToCp437(character);
            row.text += code > 0 ? static_cast<char>(code) : UNSHOWN;
        } else {
            length = 1;
            row.text += static_cast<char>(byte);
        }
        position += static_cast<uint32_t>(length);
    }
    if (!row.last) row.last = endsText(byteAt(rows.file, position));
    row.next = position;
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
