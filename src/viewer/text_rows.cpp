#include "viewer/text_rows.h"

#include "platform/console/cp437.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr uint8_t END_OF_TEXT = 0x1A;
constexpr int TAB_STOP = 8;
constexpr size_t UTF8_SAMPLE = 64 * 1024;
constexpr char UNSHOWN = '?';
constexpr int NO_BYTE = -1;

bool endsText(int byte) { return byte == NO_BYTE || byte == END_OF_TEXT; }

// Whether the text's first 64 KB, up to a Ctrl-Z, are UTF-8 with more than
// ASCII in them. A character cut by the end of the sample still counts.
bool sampleIsUtf8(DosFile* file) {
    std::string sample(UTF8_SAMPLE, '\0');
    size_t got = seekFile(file, 0) == 0 ? readRecords(sample.data(), 1, UTF8_SAMPLE, file) : 0;
    sample.resize(got);
    if (size_t end = sample.find(static_cast<char>(END_OF_TEXT)); end != std::string::npos) sample.resize(end);
    bool cutBySampleEnd = sample.size() == UTF8_SAMPLE;
    bool beyondAscii = false;
    for (std::string_view rest = sample; !rest.empty();) {
        if (static_cast<unsigned char>(rest[0]) < 0x80) {
            rest.remove_prefix(1);
            continue;
        }
        char32_t character = 0;
        size_t length = 1;
        Utf8Result result = utf8CharacterAt(rest, character, length);
        if (result != Utf8Result::Character) return result == Utf8Result::Unfinished && cutBySampleEnd && beyondAscii;
        beyondAscii = true;
        rest.remove_prefix(length);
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
    if (byte == '\r') {
        // CR LF, or a lone CR as classic Mac OS ends its lines.
        index += byteOf(chunk, index + 1) == '\n' ? 2 : 1;
        return true;
    }
    return false;
}

// The character a byte of 80h and up begins, in code page 437 (or the
// nearest ASCII of a typographic character it lacks); the byte itself when
// it begins no UTF-8 character.
std::string characterAt(const RowBytes& chunk, size_t index, bool utf8, size_t& length) {
    length = 1;
    char32_t character = 0;
    std::string_view rest(reinterpret_cast<const char*>(chunk.bytes) + index, chunk.length - index);
    if (!utf8 || utf8CharacterAt(rest, character, length) != Utf8Result::Character) {
        length = 1;
        return std::string(1, static_cast<char>(chunk.bytes[index]));
    }
    int code = unicodeToCp437(character);
    if (code > 0) return std::string(1, static_cast<char>(code));
    const char* standIn = asciiStandIn(character);
    return standIn != nullptr ? standIn : std::string(1, UNSHOWN);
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
        if (byte >= 0x80) {
            std::string shown = characterAt(chunk, index, rows.utf8, length);
            if (row.text.size() + shown.size() > static_cast<size_t>(TEXT_ROW_WIDTH)) break; // onto the next row
            row.text += shown;
        } else {
            row.text += static_cast<char>(byte);
        }
        index += length;
    }
    if (!row.last) row.last = endsText(byteOf(chunk, index));
    // Positions are 32-bit: the text ends at the 4 GB mark rather than
    // wrapping round to its start and never ending.
    uint64_t next = uint64_t{position} + index;
    if (next > UINT32_MAX) {
        row.last = true;
        next = UINT32_MAX;
    }
    row.next = static_cast<uint32_t>(next);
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
