/*
 * Writes the text screen to standard output as ordinary terminal text, so that it stays in the
 * shell. Rows 1 to the cursor's row are gathered in one string, with each character turned into
 * UTF-8 or plain ASCII according to the locale, and written in a single call. With colors on, an
 * escape sequence goes out just where the color changes within a row.
 */
#include "platform/final_screen.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos_colors.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace {

constexpr int ANSI_FOREGROUND = 30;
constexpr int ANSI_BRIGHT_FOREGROUND = 90;
constexpr char SUBSTITUTE = '?';

void appendCharacter(std::string& out, uint8_t byte, bool utf8) {
    if (utf8) {
        out += utf8Of(cp437ToUnicode(byte));
        return;
    }
    // Outside UTF-8 only printable ASCII passes: 0x41 stays "A", 0 becomes a space and 0xB3
    // becomes "?".
    out += (byte >= 0x20 && byte < 0x7F) ? static_cast<char>(byte) : (byte == 0 ? ' ' : SUBSTITUTE);
}

void appendColor(std::string& out, uint8_t color) {
    uint8_t ansi = ansiColorOfDosColor(color);
    // ANSI color 1 gives code 31, or 91 with the bright bit set.
    int code = (ansi & DOS_BRIGHT_BIT) ? ANSI_BRIGHT_FOREGROUND + (ansi & DOS_BASE_COLOR_MASK) : ANSI_FOREGROUND + ansi;
    out += "\033[0;" + std::to_string(code) + "m";
}

// Columns of a row up to its last non-blank character, or up to limit.
int usedColumns(int row, int limit) {
    // A wholly blank row gives 0; a blank counts as unused whatever its color.
    int used = limit;
    while (used > 0 && screenCell(row, used).character == ' ') --used;
    return used;
}

} // namespace

void printFinalScreen(bool withColors) {
    // Without this call the C locale stays in force and nl_langinfo would not report the user's
    // character set.
    std::setlocale(LC_ALL, "");
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::string out;
    int lastRow = textRow();
    for (int row = 1; row <= lastRow; ++row) {
        // The cursor's row keeps its blanks up to the cursor: with the cursor in column 5, four
        // columns are printed.
        int columns = row < lastRow ? usedColumns(row, SCREEN_COLUMNS) : textColumn() - 1;
        // No color equals -1, so the first cell of a row sets its color anew after the reset that
        // ended the row before.
        int shownColor = -1;
        for (int column = 1; column <= columns; ++column) {
            const Cell& cell = screenCell(row, column);
            if (withColors && cell.color != shownColor) {
                appendColor(out, cell.color);
                shownColor = cell.color;
            }
            appendCharacter(out, cell.character, utf8);
        }
        if (withColors && shownColor >= 0) out += "\033[0m";
        if (row < lastRow) out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}
