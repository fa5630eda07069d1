/*
 * Shows level maps one at a time on the picture screen. For each map the geometry is read afresh
 * from its file, rasterised to the picture's size, turned into coloured characters and shown under
 * a title. The stepping loop then moves the index or ends, and the screen saved on entry is handed
 * back on leaving.
 */
#include "levelmap/map_screen.h"

#include "levelmap/level_geometry.h"
#include "levelmap/map_raster.h"
#include "platform/console/console.h"
#include "platform/console/picture_layer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t BRAILLE_BLANK = 0x2800;
constexpr char KEY_HINT[] = "Left Right  Esc back";
// Indexed by MapLineKind, so the order must follow that enum.
constexpr TextColor LINE_COLORS[MAP_LINE_KINDS] = {TextColor::LightRed, TextColor::Brown, TextColor::Yellow,
                                                   TextColor::DarkGrey};
constexpr TextColor START_COLOR = TextColor::White;
// Indexed by CellStroke, in the enum's order.
constexpr char ASCII_STROKES[] = {' ', '-', '|', '/', '\\'};
constexpr char ASCII_START = '@';

// A cell without dots stays a default PictureCell. The player start overrides the line's colour,
// and on an ASCII terminal its stroke as well.
PictureCell pictureCellOf(const MapCell& cell, bool unicode) {
    PictureCell shown;
    if (cell.dots == 0) return shown;
    // NO_LINE_KIND would index far past the colours, so it is mapped to 0.
    TextColor color = cell.playerStart ? START_COLOR : LINE_COLORS[cell.kind == NO_LINE_KIND ? 0 : cell.kind];
    shown.foreground = consoleColor(color);
    // The dot bits are the offset into the Braille block: a full left column is 0x01 + 0x02 + 0x04
    // + 0x40 = 0x47, giving U+2847.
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
    writePictureTitle(title, geometry.missing, std::to_string(index + 1) + "/" + std::to_string(count), KEY_HINT);
}

void showMap(const MapChoice& choice, size_t index, size_t count) {
    LevelGeometry geometry = readLevelGeometry(choice.hostPath, choice.level);
    MapRaster raster = rasteriseLevel(geometry, SCREEN_COLUMNS, PICTURE_ROWS);
    bool unicode = terminalShowsUnicode();
    Picture picture = blankPicture();
    // Raster rows and columns count from 0, while the picture's columns count from 1 and its rows
    // from PICTURE_FIRST_ROW.
    for (int row = 0; row < raster.rows; ++row)
        for (int column = 0; column < raster.columns; ++column)
            cellOf(picture, PICTURE_FIRST_ROW + row, column + 1) = pictureCellOf(raster.at(row, column), unicode);
    drawTitle(choice, geometry, raster, index, count);
    showPicture(std::move(picture));
}

} // namespace

void viewLevelMaps(const std::vector<MapChoice>& levels, size_t index) {
    // Must come before the clamp below, where size() - 1 would wrap round on an empty list.
    if (levels.empty()) return;
    ScreenSnapshot before = enterPictureScreen();
    index = std::min(index, levels.size() - 1);
    do {
        showMap(levels[index], index, levels.size());
    } while (stepThroughPictures(index, levels.size(), ' ', 0));
    leavePictureScreen(before);
}
