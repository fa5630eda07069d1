/*
 * Keeps one picture that lies over the text screen and hands out its cells for drawing. Showing or
 * ending a picture replaces it, raises the generation and marks the rows changed, while the text
 * cells beneath are left alone. A picture screen is left with the snapshot that entering it
 * returned; in between, the title is written into row 1 of the text screen and the key loop moves
 * the caller's index.
 */
#include "platform/console/picture_layer.h"

#include "platform/console/console_backend.h"
#include "platform/console/dos_colors.h"
#include "platform/console/video_memory.h"
#include "platform/text/cp437.h"

#include <utility>

namespace {

Picture picture;
bool shown = false;
// Ending a picture raises it too, and resetPictureLayer leaves it standing, so a number seen
// before a reset does not come back for another picture.
uint64_t generation = 0;
bool graphicsAsked = false;
TerminalGraphics graphics;

constexpr int SGR_FOREGROUND = 30;
constexpr int SGR_BRIGHT_FOREGROUND = 90;
constexpr int SGR_BACKGROUND_STEP = 10; // 40 and 100 for the backgrounds
constexpr uint8_t BASE_COLORS = 8;

// Row 2, column 1 is index 0; row 3, column 5 is 80 + 4 = 84. Nothing is checked here, so the
// caller must keep to rows 2 to 25 and columns 1 to 80.
size_t indexOf(int row, int column) {
    return static_cast<size_t>(row - PICTURE_FIRST_ROW) * SCREEN_COLUMNS + static_cast<size_t>(column - 1);
}

// Appends only the parameters; the caller writes the escape before them and the closing m. Yellow
// is 14, which becomes ANSI 11: 93 as foreground, 103 as background.
void appendColor(std::string& bytes, const PictureColor& color, bool background) {
    int step = background ? SGR_BACKGROUND_STEP : 0;
    switch (color.kind) {
    case PictureColor::Kind::Console: {
        uint8_t ansi = ansiColorOfDosColor(static_cast<uint8_t>(color.value));
        int base = ansi < BASE_COLORS ? SGR_FOREGROUND + ansi : SGR_BRIGHT_FOREGROUND + ansi - BASE_COLORS;
        bytes += std::to_string(base + step);
        return;
    }
    case PictureColor::Kind::Indexed: bytes += (background ? "48;5;" : "38;5;") + std::to_string(color.value & 0xFF); return;
    case PictureColor::Kind::Rgb:
        bytes += (background ? "48;2;" : "38;2;") + std::to_string(color.value >> 16 & 0xFF) + ";" +
                 std::to_string(color.value >> 8 & 0xFF) + ";" + std::to_string(color.value & 0xFF);
        return;
    }
}

// A character the terminal cannot take in ASCII shows as a blank.
std::string characterBytes(char32_t character, bool utf8) {
    // A control character could move the cursor, so it becomes a blank and the cells after it keep
    // their columns.
    if (character < 0x20 || character == 0x7F) return " ";
    if (character < 0x80) return std::string(1, static_cast<char>(character));
    return utf8 ? utf8Of(character) : " ";
}

} // namespace

Picture blankPicture() {
    Picture blank;
    blank.cells.resize(static_cast<size_t>(PICTURE_ROWS) * SCREEN_COLUMNS);
    return blank;
}

PictureCell& cellOf(Picture& target, int row, int column) { return target.cells[indexOf(row, column)]; }

void showPicture(Picture next) {
    // Pads or cuts a picture of another size, so that the indexes pictureCell lets through stay
    // inside the vector.
    next.cells.resize(static_cast<size_t>(PICTURE_ROWS) * SCREEN_COLUMNS);
    picture = std::move(next);
    shown = true;
    ++generation;
    markEveryRowChanged();
}

void endPicture() {
    if (!shown) return;
    shown = false;
    picture = Picture{};
    ++generation;
    markEveryRowChanged();
}

bool pictureShown() { return shown; }
const Picture& shownPicture() { return picture; }

const PictureCell& pictureCell(int row, int column) {
    static const PictureCell blank;
    if (!shown || row < PICTURE_FIRST_ROW || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) return blank;
    return picture.cells[indexOf(row, column)];
}

uint64_t pictureGeneration() { return generation; }

std::string pictureCellBytes(const PictureCell* cells, int count, bool utf8) {
    std::string bytes;
    const PictureCell* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        const PictureCell& cell = cells[i];
        // The sequence starts with a reset, which drops both colours, so both are sent again even
        // when only one changed.
        if (previous == nullptr || !(previous->foreground == cell.foreground) || !(previous->background == cell.background)) {
            bytes += "\033[0;";
            appendColor(bytes, cell.foreground, false);
            bytes += ';';
            appendColor(bytes, cell.background, true);
            bytes += 'm';
        }
        bytes += characterBytes(cell.character, utf8);
        previous = &cell;
    }
    bytes += "\033[0m";
    return bytes;
}

void resetPictureLayer() {
    shown = false;
    picture = Picture{};
    graphicsAsked = false;
    graphics = TerminalGraphics{};
}

bool terminalShowsUnicode() { return backendShowsUnicode(); }
ColorDepth terminalColorDepth() { return backendColorDepth(); }

TerminalGraphics terminalGraphics() {
    if (!graphicsAsked) {
        graphics = backendAskGraphics();
        graphicsAsked = true;
    }
    return graphics;
}

ScreenSnapshot enterPictureScreen() {
    // The snapshot holds the cursor state and the row left out on a short terminal, so it is taken
    // before either is changed.
    ScreenSnapshot before = takeScreenSnapshot();
    hideRowOnShortTerminal(SCREEN_ROWS);
    hideCursor();
    return before;
}

void leavePictureScreen(const ScreenSnapshot& before) {
    endPicture();
    restoreScreen(before);
}

void writePictureTitle(const std::string& title, const std::string& note, const std::string& position,
                       const std::string& keys) {
    constexpr int TITLE_ROW = 1;
    constexpr int GAP = 2;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) writeTextAt(TITLE_ROW, column, TextColor::LightGrey, " ");
    writeTextAt(TITLE_ROW, 1, TextColor::White, title);
    int after = static_cast<int>(title.size()) + GAP + 1;
    if (!note.empty()) {
        writeTextAt(TITLE_ROW, after, TextColor::LightRed, note);
        after += static_cast<int>(note.size()) + GAP;
    }
    std::string right = position.empty() ? keys : position + "  " + keys;
    // A title of 12 characters without a note gives after = 15. A right-hand text of 66 characters
    // starts at column 15 and fits; one of 67 would start at 14, so the keys are dropped.
    if (SCREEN_COLUMNS - static_cast<int>(right.size()) + 1 < after) right = position;
    int rightColumn = SCREEN_COLUMNS - static_cast<int>(right.size()) + 1;
    if (!right.empty() && rightColumn >= after) writeTextAt(TITLE_ROW, rightColumn, TextColor::DarkGrey, right);
}

bool stepThroughPictures(size_t& index, size_t count, uint8_t leavingKey, uint8_t leavingScanCode) {
    for (;;) {
        if (!keyWaiting()) {
            // waitForInput returns at once while a mouse event is queued, so without emptying the
            // queue this loop would spin.
            discardMouseEvents();
            takeWheelSteps();
            waitForInput(-1);
            continue;
        }
        uint8_t code = readKey();
        // 0 is also the prefix of an extended key; without the test for 0, a screen with no
        // leaving key would end on any arrow key.
        if (code == KEY_ESC_CODE || (leavingKey != 0 && code == leavingKey)) return false;
        if (code != KEY_EXTENDED) continue;
        uint8_t scan = readKey();
        if (leavingScanCode != 0 && scan == leavingScanCode) return false;
        if (scan == SCAN_LEFT && index > 0) {
            --index;
            return true;
        }
        // Adding to the index, rather than subtracting from count, keeps a count of 0 from
        // wrapping round. At either end the key is ignored and the wait goes on.
        if (scan == SCAN_RIGHT && index + 1 < count) {
            ++index;
            return true;
        }
    }
}
