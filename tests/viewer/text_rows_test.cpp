// The rows of a text: plain rows are stepped over without decoding, and
// must land where decoding would; rows found backwards must be the same
// rows found forwards.
#include "kerdal_harness.h"
#include "viewer/text_rows.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct OpenedText {
    TempTree tree;
    TextRows rows;
    explicit OpenedText(const std::string& text) {
        tree.writeFile("t.txt", text);
        startTextRows(rows, openHostFile(tree.path("t.txt"), "rb"));
    }
    ~OpenedText() { closeFile(rows.file); }
    std::vector<std::string> shownRows() {
        std::vector<std::string> shown;
        for (uint64_t position = 0;;) {
            shown.push_back(rowTextAt(rows, position));
            RowStep step = stepRow(rows, position);
            if (step.last) break;
            position = step.next;
        }
        return shown;
    }
};

std::string repeated(char c, size_t count) { return std::string(count, c); }

struct RowCase {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
};

TEST(TextRows, PlainRowsEndWhereDecodingEndsThem) {
    const std::string x80 = repeated('x', 80), x79 = repeated('x', 79);
    const std::vector<RowCase> cases = {
        {"short lines, LF and CR LF", "ab\ncd\r\nef", {"ab", "cd", "ef"}},
        {"a line end at the very end adds no row", "ab\n", {"ab"}},
        {"an empty line between", "ab\n\ncd\n", {"ab", "", "cd"}},
        {"80 columns and LF: one row", x80 + "\nz\n", {x80, "z"}},
        {"80 columns and CR LF: one row", x80 + "\r\nz\n", {x80, "z"}},
        {"80 columns and a lone CR: one row", x80 + "\rz\n", {x80, "z"}},
        {"81 columns wrap", x80 + "y\nz\n", {x80, "y", "z"}},
        {"a tab on column 79", x79 + "\tq\n", {x79 + " ", "q"}},
        {"a lone CR inside a line", "ab\rcd\n", {"ab", "cd"}},
        {"Ctrl-Z right after a line end", "ab\n\x1a" "hidden\n", {"ab"}},
        {"Ctrl-Z inside a line", "ab\x1a" "cd\n", {"ab"}},
        {"a byte of 80h and up", "caf\x82\n", {"caf\x82"}},
        {"a long plain line over several rows", repeated('y', 200) + "\n", {repeated('y', 80), repeated('y', 80), repeated('y', 40)}},
    };
    for (const RowCase& test : cases) {
        OpenedText text(test.text);
        EXPECT_EQ(text.shownRows(), test.rows) << test.what;
    }
}

TEST(TextRows, EveryRowFoundBackwardsIsTheOneFoundForwards) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += repeated('a' + i % 26, static_cast<size_t>(i * 7 % 190)) + (i % 3 ? "\r\n" : "\n");
    text += "\t\xc9\xcd tail";
    OpenedText opened(text);
    std::vector<uint64_t> starts{0};
    for (RowStep step; !(step = stepRow(opened.rows, starts.back())).last;) starts.push_back(step.next);
    for (size_t i = 1; i < starts.size(); ++i) ASSERT_EQ(previousRowStart(opened.rows, starts[i]), starts[i - 1]) << i;
    EXPECT_EQ(textEndFromFileEnd(opened.rows), text.size());
}

// Random bytes, line ends, tabs and bytes of 80h and up among them, and
// lines of every length: still the same rows both ways.
TEST(TextRows, RowsOfRandomBytesAreFoundBothWays) {
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    const char pieces[] = {'a', 'b', ' ', '\t', '\r', '\n', '\x82', '\xc9', '\0'};
    std::string text;
    while (text.size() < 20000) {
        uint32_t run = next() % 200;
        if (next() % 3 == 0) text += std::string(run, 'x');
        else text += pieces[next() % sizeof(pieces)];
    }
    OpenedText opened(text);
    std::vector<uint64_t> starts{0};
    for (RowStep step; !(step = stepRow(opened.rows, starts.back())).last;) starts.push_back(step.next);
    for (size_t i = 1; i < starts.size(); ++i) ASSERT_EQ(previousRowStart(opened.rows, starts[i]), starts[i - 1]) << i;
}

// A line longer than the 64 KB looked back over is taken to begin 64 KB
// back: the row before its end is the last that stepping from there finds.
TEST(TextRows, ALineLongerThanTheLookBackIsSteppedFromSixtyFourKilobytesBack) {
    constexpr uint64_t LOOKBACK = 64 * 1024;
    struct LongLine {
        size_t length;
        const char* lineEnd;
        const char* inside; // placed 40 bytes before the line's end
    };
    const std::vector<LongLine> lines = {
        {65535, "\n", ""}, {65536, "\n", ""}, {65537, "\r\n", ""}, {65536 + 80, "\n", ""},
        {70079, "\r", ""}, {70000, "\n", "\t"}, {70000, "\r\n", "\xc9"},
    };
    for (const LongLine& line : lines) {
        std::string body(line.length, 'x');
        body.replace(line.length - 40, std::strlen(line.inside), line.inside);
        std::string text = "head\n" + body + line.lineEnd + "tail\n";
        OpenedText opened(text);
        uint64_t tail = text.size() - 5;
        uint64_t expected = tail - LOOKBACK;
        for (RowStep step; (step = stepRow(opened.rows, expected)).next < tail;) expected = step.next;
        SCOPED_TRACE(std::to_string(line.length) + " " + line.inside);
        EXPECT_EQ(textEndFromFileEnd(opened.rows), text.size());
        EXPECT_EQ(previousRowStart(opened.rows, text.size()), tail);
        uint64_t before = previousRowStart(opened.rows, tail);
        EXPECT_EQ(before, expected);
        // Further up the line, rows of 80 as long as they are plain.
        if (line.inside[0] == '\0') {
            EXPECT_EQ(previousRowStart(opened.rows, before), before - 80);
        }
    }
}

// Only every 4,096th row start is kept; the others are found from there.
TEST(TextRows, RowsBetweenTheKeptStartsAreFoundAgain) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += std::to_string(i) + "\n";
    OpenedText opened(text);
    findRows(opened.rows, 20000);
    EXPECT_TRUE(opened.rows.complete);
    EXPECT_EQ(opened.rows.known, 10000u);
    EXPECT_EQ(opened.rows.marks.size(), 3u);
    for (uint64_t row : {0, 4095, 4096, 4097, 8191, 9999})
        EXPECT_EQ(rowTextAt(opened.rows, rowStart(opened.rows, row)), std::to_string(row));
}

// A sparse text of 5 GiB: positions past the 4 GB mark are read as they
// are, and the end is found from the end without reading the rest.
TEST(TextRows, ATextPastFourGigabytesIsReadFromItsEnd) {
    TempTree tree;
    tree.writeFile("big.txt", "first\n");
    constexpr uint64_t FIVE_GIGABYTES = 5ull << 30;
    int descriptor = open(tree.path("big.txt").c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(descriptor, "\nlast line\r\n\x1a junk", 19, FIVE_GIGABYTES), 19);
    close(descriptor);
    TextRows rows;
    startTextRows(rows, openHostFile(tree.path("big.txt"), "rb"));
    uint64_t end = textEndFromFileEnd(rows);
    EXPECT_EQ(end, FIVE_GIGABYTES + 12);
    uint64_t last = previousRowStart(rows, end);
    EXPECT_EQ(last, FIVE_GIGABYTES + 1);
    EXPECT_EQ(rowTextAt(rows, last), "last line");
    // Before it, a row of the long line of NULs, 64 KB back at most.
    uint64_t before = previousRowStart(rows, last);
    EXPECT_LE(last - before, 81u);
    EXPECT_EQ(rowTextAt(rows, before).find_first_not_of('\0'), std::string::npos);
    closeFile(rows.file);
}

} // namespace
