#include "pictures/picture_screen.h"

#include "launcher/launch_game.h"
#include "panel/panel_analysis.h"
#include "pictures/picture_cells.h"
#include "pictures/wad_pictures.h"
#include "platform/console/console.h"
#include "platform/console/picture_layer.h"
#include "platform/dos/dos.h"
#include "platform/text/cp437.h"
#include "state/file_page.h"
#include "state/navigation_state.h"

#include <algorithm>

namespace {

constexpr int TITLE_ROW = 1;
constexpr int MESSAGE_ROW = PICTURE_FIRST_ROW + (PICTURE_ROWS - 1) / 2;
constexpr char KEY_HINT[] = "Left Right  Esc back";

// The file's own palette, else that of the IWAD Enter would start it with,
// else a grey ramp.
Palette paletteFor(const WadPictures& pictures) {
    if (pictures.hasPalette) return pictures.palette;
    Palette palette{};
    std::string iwad = iwadEnterWouldStart(currentDirectoryText(), filePage[selectedIndex].name);
    if (!iwad.empty() && readWadPalette(iwad, palette)) return palette;
    return greyRamp();
}

void writeTitle(const std::string& left, TextColor leftColor, const std::string& right) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) writeTextAt(TITLE_ROW, column, TextColor::LightGrey, " ");
    writeTextAt(TITLE_ROW, 1, leftColor, left);
    int rightColumn = SCREEN_COLUMNS - static_cast<int>(right.size()) + 1;
    if (!right.empty() && rightColumn > static_cast<int>(left.size()) + 2)
        writeTextAt(TITLE_ROW, rightColumn, TextColor::DarkGrey, right);
}

// A message in the middle of an empty picture, in code page 437.
Picture messagePicture(const std::string& message, TextColor color) {
    Picture picture = blankPicture();
    int column = std::max(1, (SCREEN_COLUMNS - static_cast<int>(message.size())) / 2 + 1);
    for (size_t i = 0; i < message.size() && column + static_cast<int>(i) <= SCREEN_COLUMNS; ++i) {
        PictureCell& cell = cellOf(picture, MESSAGE_ROW, column + static_cast<int>(i));
        cell.character = cp437ToUnicode(static_cast<uint8_t>(message[i]));
        cell.foreground = consoleColor(color);
    }
    return picture;
}

PictureTarget terminalTarget() {
    PictureTarget target;
    target.unicode = terminalShowsUnicode();
    target.depth = terminalColorDepth();
    target.graphics = terminalGraphics();
    return target;
}

void showPictureAt(const WadPictures& pictures, const Palette& palette, const PictureTarget& target, size_t index) {
    const WadPicture& lump = pictures.pictures[index];
    std::string position = std::to_string(index + 1) + "/" + std::to_string(pictures.pictures.size()) + "  " + KEY_HINT;
    Result<PixelImage> image = decodePicture(lump.bytes, palette);
    if (!image.ok()) {
        writeTitle(lump.name + "  cannot be shown", TextColor::White, position);
        showPicture(messagePicture(lump.name + " cannot be shown: " + image.failure, TextColor::LightRed));
        return;
    }
    writeTitle(lump.name + "  " + std::to_string(image->width) + " x " + std::to_string(image->height) + " pixels",
               TextColor::White, position);
    showPicture(pictureOfImage(*image, target));
}

void waitForKey() {
    while (!keyWaiting()) {
        discardMouseEvents();
        takeWheelSteps();
        waitForInput(-1);
    }
}

} // namespace

void viewWadPictures(const std::string& wadFileName) {
    ScreenSnapshot before = takeScreenSnapshot();
    // On 24 rows the title row stays; the picture's last row gives way.
    hideRowOnShortTerminal(SCREEN_ROWS);
    hideCursor();
    std::string hostName = hostNameOfListedFile(wadFileName.c_str());
    std::string shownName = cp437OfUtf8(hostName.empty() ? wadFileName : hostName);
    WadPictures pictures = readWadPictures(lastWadAnalysis().hostPath);
    Palette palette{};
    PictureTarget target;
    size_t index = 0;
    if (pictures.pictures.empty()) {
        writeTitle(shownName, TextColor::White, "Esc back");
        showPicture(messagePicture(shownName + " has no full-screen pictures", TextColor::LightGrey));
    } else {
        palette = paletteFor(pictures);
        target = terminalTarget();
        showPictureAt(pictures, palette, target, index);
    }
    for (;;) {
        waitForKey();
        uint8_t code = readKey();
        if (code == KEY_ESC_CODE) break;
        if (code != KEY_EXTENDED) continue;
        uint8_t scan = readKey();
        if (scan == SCAN_F4) break;
        size_t next = index;
        if (scan == SCAN_LEFT && index > 0) next = index - 1;
        if (scan == SCAN_RIGHT && index + 1 < pictures.pictures.size()) next = index + 1;
        if (next == index) continue;
        index = next;
        showPictureAt(pictures, palette, target, index);
    }
    endPicture();
    restoreScreen(before);
}
