#include "viewer/text_rows.h"

#include "platform/text/cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    size_t length = 0; // the bytes of the row and its line end
    bool last = false;
};

// The bytes a row can take at most: 80 characters of up to four bytes, a
// line end, and the byte after it.
constexpr size_t ROW_BYTES_AT_MOST = 4 * TEXT_ROW_WIDTH + 3;
constexpr size_t SCAN_BLOCK_SIZE = 1 << 20;
constexpr uint64_t ROWS_PER_MARK = 4096;
constexpr uint64_t LINE_LOOKBACK = 64 * 1024;

// The bytes from a row's start: at least ROW_BYTES_AT_MOST of them, or all
// there are up to the end of the file.
struct RowBytes {
    const uint8_t* bytes;
    size_t length;
};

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

DecodedRow decodeRow(const RowBytes& chunk, bool utf8) {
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
            std::string shown = characterAt(chunk, index, utf8, length);
            if (row.text.size() + shown.size() > static_cast<size_t>(TEXT_ROW_WIDTH)) break; // onto the next row
            row.text += shown;
        } else {
            row.text += static_cast<char>(byte);
        }
        index += length;
    }
    if (!row.last) row.last = endsText(byteOf(chunk, index));
    row.length = index;
    return row;
}

size_t readAt(DosFile* file, uint64_t position, uint8_t* destination, size_t length) {
    return seekFile(file, position) == 0 ? readRecords(destination, 1, length, file) : 0;
}

// The kept bytes before a position hold a row's bytes when they all lie in
// them, or they run to the end of the file.
bool beforeHoldsRow(const TextRows& rows, uint64_t position) {
    uint64_t end = rows.beforeStart + rows.beforeLength;
    return rows.beforeLength > 0 && position >= rows.beforeStart &&
           (position + ROW_BYTES_AT_MOST <= end || (rows.beforeReachesFileEnd && position <= end));
}

// The row's bytes from the kept bytes before a position when they hold
// them (the rows shown after End), else from the block; the block holds
// them when they all lie in it, or it reaches the end of the file, and is
// otherwise read from the position.
RowBytes rowBytesAt(TextRows& rows, uint64_t position) {
    if (beforeHoldsRow(rows, position)) {
        size_t offset = static_cast<size_t>(position - rows.beforeStart);
        return {rows.before.get() + offset, std::min(rows.beforeLength - offset, ROW_BYTES_AT_MOST)};
    }
    bool reachesFileEnd = rows.blockLength < SCAN_BLOCK_SIZE;
    uint64_t blockEnd = rows.blockStart + rows.blockLength;
    bool holds = !rows.block.empty() && position >= rows.blockStart &&
                 (position + ROW_BYTES_AT_MOST <= blockEnd || (reachesFileEnd && position <= blockEnd));
    if (!holds) {
        rows.block.resize(SCAN_BLOCK_SIZE);
        rows.blockStart = position;
        rows.blockLength = readAt(rows.file, position, rows.block.data(), SCAN_BLOCK_SIZE);
    }
    size_t offset = static_cast<size_t>(position - rows.blockStart);
    return {rows.block.data() + offset, std::min(rows.blockLength - offset, ROW_BYTES_AT_MOST)};
}

// Whether bytes need no more than a copy to be shown: no tab, line end,
// Ctrl-Z or byte of 80h and up. Each test has a sum of its own, so that
// the loop vectorises.
bool plainBytes(const uint8_t* bytes, size_t count) {
    uint8_t all = 0, tabs = 0, feeds = 0, returns = 0, stops = 0;
    for (size_t i = 0; i < count; ++i) {
        uint8_t byte = bytes[i];
        all |= byte;
        tabs |= byte == '\t';
        feeds |= byte == '\n';
        returns |= byte == '\r';
        stops |= byte == END_OF_TEXT;
    }
    return (all & 0x80) == 0 && (tabs | feeds | returns | stops) == 0;
}

// plainBytes over a long run, the 64 KB a step back looks over. It is
// built for the baseline processor only: a copy for AVX2 chosen at start
// made every start ask the processor what it has, which costs more in a
// virtual machine than a whole --info of a small file.
bool plainLongRun(const uint8_t* bytes, size_t count) { return plainBytes(bytes, count); }

// Most rows are plain: a line end within 80 plain bytes, or 80 plain bytes
// and more of the line. Those are stepped over without decoding.
bool stepPlainRow(const RowBytes& chunk, RowStep& step, uint64_t position) {
    const uint8_t* bytes = chunk.bytes;
    size_t width = TEXT_ROW_WIDTH;
    const void* lineFeed = std::memchr(bytes, '\n', std::min(chunk.length, width + 2));
    if (lineFeed != nullptr) {
        size_t feed = static_cast<size_t>(static_cast<const uint8_t*>(lineFeed) - bytes);
        size_t shown = feed > 0 && bytes[feed - 1] == '\r' ? feed - 1 : feed;
        if (shown <= width && feed + 1 < chunk.length && plainBytes(bytes, shown)) {
            step.next = position + feed + 1;
            step.last = bytes[feed + 1] == END_OF_TEXT;
            return true;
        }
    }
    if (chunk.length > width + 1 && plainBytes(bytes, width + 1)) {
        step.next = position + width;
        step.last = false;
        return true;
    }
    return false;
}

} // namespace

void startTextRows(TextRows& rows, DosFile* file) {
    rows = TextRows{};
    rows.file = file;
    rows.utf8 = sampleIsUtf8(file);
    rows.marks.push_back(0);
    rows.known = 1;
}

RowStep stepRow(TextRows& rows, uint64_t position) {
    RowBytes chunk = rowBytesAt(rows, position);
    RowStep step;
    if (stepPlainRow(chunk, step, position)) return step;
    DecodedRow row = decodeRow(chunk, rows.utf8);
    return {position + row.length, row.last};
}

void findRows(TextRows& rows, uint64_t count) {
    while (rows.known < count && !rows.complete) {
        RowStep step = stepRow(rows, rows.lastKnownStart);
        if (step.last) {
            rows.complete = true;
            break;
        }
        rows.lastKnownStart = step.next;
        if (rows.known % ROWS_PER_MARK == 0) rows.marks.push_back(step.next);
        ++rows.known;
    }
}

uint64_t rowStart(TextRows& rows, uint64_t row) {
    uint64_t mark = std::min<uint64_t>(row / ROWS_PER_MARK, rows.marks.size() - 1);
    uint64_t position = rows.marks[mark];
    for (uint64_t at = mark * ROWS_PER_MARK; at < row; ++at) position = stepRow(rows, position).next;
    return position;
}

namespace {

// Reads start..end into the kept bytes, without clearing them first; how
// many bytes came.
size_t readBefore(TextRows& rows, uint64_t start, uint64_t end) {
    size_t length = static_cast<size_t>(end - start);
    if (rows.beforeCapacity < length) {
        rows.before.reset(new uint8_t[length]);
        rows.beforeCapacity = length;
    }
    rows.beforeStart = start;
    rows.beforeReachesFileEnd = false;
    rows.beforeLength = readAt(rows.file, start, rows.before.get(), length);
    return rows.beforeLength;
}

// The bytes from..position, from those kept when they hold them, else read
// with room before them for the steps back that follow; false on a short read.
bool bytesBefore(TextRows& rows, uint64_t from, uint64_t position, const uint8_t*& bytes) {
    bool held = rows.beforeLength > 0 && rows.beforeStart <= from && rows.beforeStart + rows.beforeLength >= position;
    if (!held) {
        uint64_t start = position > 2 * LINE_LOOKBACK ? position - 2 * LINE_LOOKBACK : 0;
        if (readBefore(rows, start, position) < position - start) {
            rows.beforeLength = 0;
            return false;
        }
    }
    bytes = rows.before.get() + (from - rows.beforeStart);
    return true;
}

// Whether the held bytes from..position are all plain, from what is known
// of the bytes already looked at and a look at the others.
bool plainRange(TextRows& rows, uint64_t from, uint64_t position, const uint8_t* bytes) {
    if (from >= rows.plainStart && position <= rows.plainEnd) return true;
    if (from < rows.plainStart && position > rows.plainStart && position <= rows.plainEnd) {
        if (!plainBytes(bytes, static_cast<size_t>(rows.plainStart - from))) return false;
        rows.plainStart = from;
        return true;
    }
    if (!plainLongRun(bytes, static_cast<size_t>(position - from))) return false;
    rows.plainStart = from;
    rows.plainEnd = position;
    return true;
}

// Whether the bytes before end are all plain, looked at from the end in
// runs that double from 256 bytes: a line end near the end, as most texts
// have, is met in the first run.
bool plainBackFrom(const uint8_t* bytes, size_t end) {
    constexpr size_t FIRST_RUN = 256;
    for (size_t stop = end, run = FIRST_RUN; stop > 0; run *= 2) {
        size_t start = stop > run ? stop - run : 0;
        if (!plainLongRun(bytes + start, stop - start)) return false;
        stop = start;
    }
    return true;
}

// Where the line that ends at end begins: just after the last line end
// before it, or at the start of the bytes.
size_t lineStartBefore(const uint8_t* bytes, size_t end) {
    const void* feed = memrchr(bytes, '\n', end);
    size_t start = feed != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(feed) - bytes) + 1 : 0;
    const void* carriageReturn = memrchr(bytes + start, '\r', end - start);
    if (carriageReturn != nullptr) start = static_cast<size_t>(static_cast<const uint8_t*>(carriageReturn) - bytes) + 1;
    return start;
}

// The row before the position in a plain line of length bytes from
// lineStart: rows of 80 bytes from the line's start, the last of them
// ended by the line end just before the position (at least one row, if
// the line is empty); or, the position standing inside the line, the row
// 80 bytes back (the line's start, when nearer).
uint64_t rowBeforeInPlainLine(uint64_t lineStart, uint64_t length, uint64_t position, bool endsAtPosition) {
    uint64_t width = TEXT_ROW_WIDTH;
    if (!endsAtPosition) return length >= width ? position - width : lineStart;
    uint64_t lineRows = length == 0 ? 1 : (length + width - 1) / width;
    return lineStart + (lineRows - 1) * width;
}

} // namespace

uint64_t previousRowStart(TextRows& rows, uint64_t position) {
    if (position == 0) return 0;
    uint64_t from = position > LINE_LOOKBACK ? position - LINE_LOOKBACK : 0;
    const uint8_t* bytes = nullptr;
    if (!bytesBefore(rows, from, position, bytes)) return from; // the file is shorter than it was
    // A line that began before all the plain bytes looked back over is rows
    // of 80 of them: the row before starts 80 bytes back, as stepping would find.
    size_t width = TEXT_ROW_WIDTH;
    size_t held = static_cast<size_t>(position - from);
    size_t end = held;
    // The line end just before the position ends the line before.
    if (end > 0 && bytes[end - 1] == '\n') --end;
    if (end > 0 && bytes[end - 1] == '\r') --end;
    bool lineEndsAtPosition = end < held;
    if (!lineEndsAtPosition && from > 0 && held >= width && plainRange(rows, from, position, bytes)) return position - width;
    // A line ended here that began before the bytes held (a text without
    // line ends) is found plain without looking for its start first.
    if (lineEndsAtPosition && from > 0 && plainBackFrom(bytes, end)) {
        rows.plainStart = from;
        rows.plainEnd = from + end;
        return rowBeforeInPlainLine(from, end, position, true);
    }
    size_t lineStart = lineStartBefore(bytes, end);
    uint64_t at = from + lineStart;
    // A plain line's rows are known without stepping through them.
    if (plainRange(rows, at, from + end, bytes + lineStart)) return rowBeforeInPlainLine(at, end - lineStart, position, lineEndsAtPosition);
    for (;;) {
        RowStep step = stepRow(rows, at);
        if (step.last || step.next == position) return at;
        if (step.next > position) break;
        at = step.next;
    }
    // The rows from the assumed line start pass over the position: the line
    // began further back. A plain row before the position is 80 bytes.
    if (held >= width && plainBytes(bytes + held - width, width)) return position - width;
    return at;
}

// The tail End reads has room beyond the line looked back over for a
// screenful of plain rows: stepping back over them finds their bytes there.
constexpr uint64_t TAIL_ROOM = 25 * (TEXT_ROW_WIDTH + 2);

uint64_t textEndFromFileEnd(TextRows& rows) {
    uint64_t length = fileLength(rows.file);
    uint64_t tail = LINE_LOOKBACK + TAIL_ROOM;
    uint64_t start = length > tail ? length - tail : 0;
    size_t got = readBefore(rows, start, length);
    rows.beforeReachesFileEnd = true; // to the end, or short because the file ended sooner
    uint64_t from = length > LINE_LOOKBACK ? length - LINE_LOOKBACK : 0;
    if (start + got <= from) return start + got;
    const uint8_t* lastBytes = rows.before.get() + (from - start);
    size_t count = static_cast<size_t>(start + got - from);
    const void* stop = std::memchr(lastBytes, END_OF_TEXT, count);
    return from + (stop != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(stop) - lastBytes) : count);
}

std::string rowTextAt(TextRows& rows, uint64_t position) { return decodeRow(rowBytesAt(rows, position), rows.utf8).text; }
