/*
 * Draws a framed notice over whatever the screen shows and blocks until a key or click answers it.
 * Paragraphs are wrapped into lines first, since their number sets the frame's height; the frame
 * is then drawn from the top down, and the wait comes last.
 */
#include "launcher/refusal_notice.h"

#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/text/split_text.h"

#include <algorithm>

namespace {

constexpr int FIRST_FRAME_ROW = 4;
constexpr int TEXT_COLUMN = 3;
constexpr size_t TEXT_WIDTH = SCREEN_COLUMNS - 4;
constexpr int LAST_TEXT_ROW = SCREEN_ROWS - 2; // the frame's foot below it
// Code page 437's single-line frame.
constexpr char TOP_LEFT = static_cast<char>(0xDA);
constexpr char TOP_RIGHT = static_cast<char>(0xBF);
constexpr char BOTTOM_LEFT = static_cast<char>(0xC0);
constexpr char BOTTOM_RIGHT = static_cast<char>(0xD9);
constexpr char HORIZONTAL = static_cast<char>(0xC4);
constexpr char VERTICAL = static_cast<char>(0xB3);
constexpr char HEADING[] = " Nothing started ";
constexpr char KEY_HINT[] = " any key goes back ";

void drawFrameRow(int row, char left, char fill, char right, const char* label) {
    std::string line = std::string(1, left) + std::string(SCREEN_COLUMNS - 2, fill) + right;
    writeTextAt(row, 1, TextColor::LightRed, line);
    if (label != nullptr) writeTextAt(row, TEXT_COLUMN, TextColor::LightRed, label);
}

// A nonzero withoutMouse short-circuits the test, so the mouse is not asked at all.
bool buttonHeld(uint16_t withoutMouse) { return withoutMouse == 0 && mouseState().buttons != 0; }

// A button still held from the click that asked for the start is no answer.
// The key's code (0 for an extended key or a click).
uint8_t waitForKeyOrClick(uint16_t withoutMouse) {
    while (buttonHeld(withoutMouse)) waitForMouseEvent(-1);
    for (;;) {
        if (keyWaiting()) {
            uint8_t code = readKey();
            if (code != KEY_EXTENDED) return code;
            // An extended key arrives as two codes; the second is read here, or the next reader
            // would take it for a key of its own.
            readKey();
            return 0;
        }
        if (buttonHeld(withoutMouse)) {
            while (buttonHeld(withoutMouse)) waitForMouseEvent(-1);
            return 0;
        }
        // Wheel steps are taken and dropped, so turning the wheel does not close the notice.
        takeWheelSteps();
        waitForInput(-1);
    }
}

} // namespace

void showRefusal(uint16_t withoutMouse, const std::string& reason) { showNotice(withoutMouse, HEADING, {reason}); }

uint8_t showNotice(uint16_t withoutMouse, const char* heading, const std::vector<std::string>& paragraphs) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs)
        for (std::string& line : wrappedLines(cp437OfUtf8(paragraph), TEXT_WIDTH)) lines.push_back(std::move(line));
    // Keeps the foot on the screen: with 25 rows at most 19 lines are shown, on rows 5 to 23, and
    // the foot lands on 24.
    int rows = std::min(static_cast<int>(lines.size()), LAST_TEXT_ROW - FIRST_FRAME_ROW);
    drawFrameRow(FIRST_FRAME_ROW, TOP_LEFT, HORIZONTAL, TOP_RIGHT, heading);
    for (int i = 0; i < rows; ++i) {
        int row = FIRST_FRAME_ROW + 1 + i;
        // The blank fill hides the old screen, so it must come before the text.
        drawFrameRow(row, VERTICAL, ' ', VERTICAL, nullptr);
        writeTextAt(row, TEXT_COLUMN, TextColor::White, lines[static_cast<size_t>(i)]);
    }
    drawFrameRow(FIRST_FRAME_ROW + 1 + rows, BOTTOM_LEFT, HORIZONTAL, BOTTOM_RIGHT, nullptr);
    // sizeof counts the closing NUL too, which leaves one frame character between the hint and the
    // corner.
    writeTextAt(FIRST_FRAME_ROW + 1 + rows, SCREEN_COLUMNS - static_cast<int>(sizeof(KEY_HINT)), TextColor::DarkGrey,
                KEY_HINT);
    hideCursor();
    return waitForKeyOrClick(withoutMouse);
}
