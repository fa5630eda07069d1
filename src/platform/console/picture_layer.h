// Pictures over the text screen: cells of any character in any colour, or
// an image in the terminal's own graphics, over rows 2 to 25 while a
// picture screen stands. The 80x25 cells beneath stay as they were and
// show again when the picture ends.
#pragma once
#include "platform/console/console.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int PICTURE_FIRST_ROW = 2;
constexpr int PICTURE_ROWS = SCREEN_ROWS - PICTURE_FIRST_ROW + 1;

// A colour as the terminal is told it: one of the 16 console colours, an
// entry of the 256-colour palette, or 24-bit RGB (0xRRGGBB).
struct PictureColor {
    enum class Kind : uint8_t { Console, Indexed, Rgb };
    Kind kind = Kind::Console;
    uint32_t value = colorNumber(TextColor::Black);
    bool operator==(const PictureColor&) const = default;
};
constexpr PictureColor consoleColor(TextColor color) { return {PictureColor::Kind::Console, colorNumber(color)}; }
constexpr PictureColor rgbColor(uint32_t rgb) { return {PictureColor::Kind::Rgb, rgb & 0xFFFFFFu}; }
constexpr PictureColor indexedColor(uint8_t index) { return {PictureColor::Kind::Indexed, index}; }

struct PictureCell {
    char32_t character = U' ';
    PictureColor foreground = consoleColor(TextColor::LightGrey);
    PictureColor background = consoleColor(TextColor::Black);
    bool operator==(const PictureCell&) const = default;
};

struct Picture {
    std::vector<PictureCell> cells; // PICTURE_ROWS rows of SCREEN_COLUMNS, row by row
    // Terminal graphics (sixel or kitty) placed with their top left corner
    // at this screen row and column, over blank cells; empty for a picture
    // of cells.
    std::string graphics;
    int graphicsRow = PICTURE_FIRST_ROW;
    int graphicsColumn = 1;
};

// A picture of blank cells, to be filled in.
Picture blankPicture();
PictureCell& cellOf(Picture& picture, int row, int column); // screen row and column, 1-based

void showPicture(Picture picture);
void endPicture();
bool pictureShown();
const Picture& shownPicture();
const PictureCell& pictureCell(int row, int column); // 1-based screen row and column
// Counts the pictures shown, so that a backend draws each one once.
uint64_t pictureGeneration();

// A screen of pictures over the one that stands: entered with the screen
// kept (on 24 rows its title row stays, its last row giving way, and no
// cursor), left with the picture ended and the screen put back cell by cell.
ScreenSnapshot enterPictureScreen();
void leavePictureScreen(const ScreenSnapshot& before);
// Row 1 of a screen of pictures: the title in white, a note in light red
// after it, and at the right end the position and the keys in dark grey,
// the keys giving way first, then the position.
void writePictureTitle(const std::string& title, const std::string& note, const std::string& position,
                       const std::string& keys);
// Waits for the key that steps through count pictures: Left and Right move
// the index, and true is returned once it moved; false for Esc or the
// screen's own leaving key (a plain key, or an extended one by its scan
// code; 0 for none). Other keys, clicks and the wheel do nothing.
bool stepThroughPictures(size_t& index, size_t count, uint8_t leavingKey, uint8_t leavingScanCode);

// The bytes that draw a run of cells on a terminal from the cursor on: a
// colour change only where the colour changes, the characters in UTF-8
// (or ASCII, where the terminal takes nothing else), attributes reset at
// the end.
std::string pictureCellBytes(const PictureCell* cells, int count, bool utf8);

// What the terminal can show beyond code page 437.
enum class ColorDepth : uint8_t { Sixteen, Palette256, Direct };
struct TerminalGraphics {
    bool kitty = false;
    bool sixel = false;
    int cellWidth = 0; // pixels of a cell, 0 when the terminal does not say
    int cellHeight = 0;
};
bool terminalShowsUnicode();
// COLORTERM truecolor or 24bit: direct colour; else 256 colours when the
// terminal has them; else the 16 of the console.
ColorDepth terminalColorDepth();
// Asks the terminal once, with the standard queries, whether it shows
// kitty or sixel graphics; no answer within 100 ms is taken as no.
TerminalGraphics terminalGraphics();
