#include "levelmap/map_screen.h"

#include "levelmap/level_geometry.h"
#include "levelmap/map_raster.h"
#include "platform/console/console.h"
#include "platform/console/picture_layer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int TITLE_ROW = 1;
constexpr char32_t BRAILLE_BLANK = 0x2800;
constexpr char KEY_HINT[] = "Left Right  Esc back";
constexpr TextColor LINE_COLORS[MAP_LINE_KINDS] = {TextColor::LightRed, TextColor::Brown, TextColor::Yellow,
                                                   TextColor::DarkGrey};
constexpr TextColor START_COLOR = TextColor::White;
constexpr char ASCII_STROKES[] = {' ', '-', '|', '/', '\\'};
constexpr char ASCII_START = '@';

PictureCell pictureCellOf(const MapCell& cell, bool unicode) {
    PictureCell shown;
    if (cell.dots == 0) return shown;
    TextColor color = cell.playerStart ? START_COLOR : LINE_COLORS[cell.kind == NO_LINE_KIND ? 0 : cell.kind];
    shown.foreground = consoleColor(color);
    if (unicode) shown.character = BRAILLE_BLANK + cell.dots;
    else shown.character = static_cast<unsigned char>(cell.playerStart ? ASCII_START : ASCII_STROKES[static_cast<int>(cell.stroke)]);
    return shown;
}

std::string sizeText(const MapRaster& raster) {
    return std::to_string(std::lround(raster.unitsWide)) + " x " + std::to_string(std::lround(raster.unitsHigh));
}

void drawTitle(const MapChoice& choice, const LevelGeometry& geometry, const MapRaster& raster, size_t index, size_t count) {
    std::string title = choice.level.level;
    if (!choice.name.empty()) title += "  " + choice.name;
    title += "  " + std::string(mapFormatName(choice.level.format)) + "  " + sizeText(raster) + " map units";
    std::string position = std::to_string(index + 1) + "/" + std::to_string(count);
    std::string right = position + "  " + KEY_HINT;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) writeTextAt(TITLE_ROW, column, TextColor::LightGrey, " ");
    writeTextAt(TITLE_ROW, 1, TextColor::White, title);
    int after = static_cast<int>(title.size()) + 3;
    if (!geometry.missing.empty()) {
        writeTextAt(TITLE_ROW, after, TextColor::LightRed, geometry.missing);
        after += static_cast<int>(geometry.missing.size()) + 2;
    }
    // The keys give way first, then the position.
    if (SCREEN_COLUMNS - static_cast<int>(right.size()) + 1 < after) right = position;
    int rightColumn = SCREEN_COLUMNS - static_cast<int>(right.size()) + 1;
    if (rightColumn >= after) writeTextAt(TITLE_ROW, rightColumn, TextColor::DarkGrey, right);
}

void showMap(const MapChoice& choice, size_t index, size_t count) {
    LevelGeometry geometry = readLevelGeometry(choice.hostPath, choice.level);
    MapRaster raster = rasteriseLevel(geometry, SCREEN_COLUMNS, PICTURE_ROWS);
    bool unicode = terminalShowsUnicode();
    Picture picture = blankPicture();
    for (int row = 0; row < raster.rows; ++row)
        for (int column = 0; column < raster.columns; ++column)
            cellOf(picture, PICTURE_FIRST_ROW + row, column + 1) = pictureCellOf(raster.at(row, column), unicode);
    drawTitle(choice, geometry, raster, index, count);
    showPicture(std::move(picture));
}

} // namespace

void viewLevelMaps(const std::vector<MapChoice>& levels, size_t index) {
    if (levels.empty()) return;
    ScreenSnapshot before = takeScreenSnapshot();
    // On 24 rows the title row stays; the picture's last row gives way.
    hideRowOnShortTerminal(SCREEN_ROWS);
    hideCursor();
    index = std::min(index, levels.size() - 1);
    showMap(levels[index], index, levels.size());
    for (;;) {
        if (!keyWaiting()) {
            discardMouseEvents();
            takeWheelSteps();
            waitForInput(-1);
            continue;
        }
        uint8_t code = readKey();
        if (code == KEY_ESC_CODE || code == ' ') break;
        if (code != KEY_EXTENDED) continue;
        uint8_t scan = readKey();
        size_t next = index;
        if (scan == SCAN_LEFT && index > 0) next = index - 1;
        if (scan == SCAN_RIGHT && index + 1 < levels.size()) next = index + 1;
        if (next == index) continue;
        index = next;
        showMap(levels[index], index, levels.size());
    }
    endPicture();
    restoreScreen(before);
}
