/*
 * Copies text from video memory to standard output, with ANSI colour codes on request. Two
 * variables remember where the last print stopped, so a call adds only what lies between there and
 * the current text position. The output is gathered in one string before it is written, and ending
 * a line moves the remembered place to the start of the next row.
 */
#include "platform/console/final_screen.h"

#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/console/dos_colors.h"
#include "platform/console/video_memory.h"

#include <cstdio>
#include <string>

namespace {

constexpr int ANSI_FOREGROUND = 30;
constexpr int ANSI_BRIGHT_FOREGROUND = 90;

// The leading 0 clears earlier attributes. LightRed is 12, which becomes ANSI 9 (bright bit plus
// 1) and so code 91.
void appendColor(std::string& out, TextColor color) {
    uint8_t ansi = ansiColorOfDosColor(colorNumber(color));
    int code = (ansi & DOS_BRIGHT_BIT) ? ANSI_BRIGHT_FOREGROUND + (ansi & DOS_BASE_COLOR_MASK) : ANSI_FOREGROUND + ansi;
    out += "\033[0;" + std::to_string(code) + "m";
}

// Columns of a row up to its last non-blank character, or up to limit.
int usedColumns(int row, int limit) {
    int used = limit;
    while (used > 0 && screenCell(row, used).character == ' ') --used;
    return used;
}

// Where the next print goes on: what was printed stays in the shell.
int printedRow = 1;
int printedColumn = 1;

} // namespace

void printFinalScreen(bool withColors) {
    bool utf8 = localeIsUtf8();
    std::string out;
    int lastRow = textRow();
    // A colour runs on over a row that wraps into the next one.
    bool colorShown = false;
    TextColor shownColor = TextColor::Black;
    for (int row = printedRow; row <= lastRow; ++row) {
        bool wrapped = row < lastRow && rowWrapsOn(row);
        int firstColumn = row == printedRow ? printedColumn : 1;
        // The last row stops just before the text position and keeps its trailing blanks; an
        // earlier row loses them unless it wraps.
        int columns = row < lastRow ? (wrapped ? SCREEN_COLUMNS : usedColumns(row, SCREEN_COLUMNS)) : textColumn() - 1;
        for (int column = firstColumn; column <= columns; ++column) {
            const Cell& cell = screenCell(row, column);
            if (withColors && (!colorShown || cell.color != shownColor)) {
                appendColor(out, cell.color);
                shownColor = cell.color;
                colorShown = true;
            }
            out += utf8Of(displayedCharacter(cell.character, utf8));
        }
        if (wrapped) continue;
        if (colorShown) out += "\033[0m";
        colorShown = false;
        if (row < lastRow) out += '\n';
    }
    // The remembered place only moves forward: when the text position stands before it, nothing is
    // written and it stays.
    if (lastRow > printedRow || (lastRow == printedRow && textColumn() > printedColumn)) {
        printedRow = lastRow;
        printedColumn = textColumn();
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void endFinalScreenLine() {
    if (printedColumn == 1) return;
    std::fputc('\n', stdout);
    std::fflush(stdout);
    ++printedRow;
    printedColumn = 1;
}
