/*
 * Turns an RGBA image into a centred picture, either as coloured character cells or as a byte
 * string of kitty or sixel graphics. pictureOfImage fits the image to the target, tries the
 * quadrant drawing where it applies, and otherwise sets up a libchafa canvas whose result is
 * copied out before the canvas is released. The helpers that call libchafa rely on its check of
 * `loaded`.
 */
#include "pictures/picture_cells.h"

#include "pictures/chafa_library.h"
#include "pictures/quadrant_cells.h"
#include "platform/console/dos_colors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DEFAULT_CELL_HEIGHT_RATIO = 2; // a terminal cell is about twice as high as wide
// Used when the terminal's cell size is unknown; 8 by 16 agrees with the default ratio of 2.
constexpr int DEFAULT_CELL_WIDTH = 8;
constexpr int DEFAULT_CELL_HEIGHT = 16;
constexpr int BYTES_PER_PIXEL = 4;
constexpr uint8_t CONSOLE_COLORS = 16;
constexpr int AUTOMATIC_THREADS = -1; // one a processor

// Both sizes must be known, which also keeps a width of zero out of the division. A cell of 10 by
// 20 pixels gives 2.
double cellHeightRatio(const TerminalGraphics& graphics) {
    if (graphics.cellWidth > 0 && graphics.cellHeight > 0) return static_cast<double>(graphics.cellHeight) / graphics.cellWidth;
    return DEFAULT_CELL_HEIGHT_RATIO;
}

ChafaCanvasMode canvasModeOf(ColorDepth depth) {
    switch (depth) {
    case ColorDepth::Direct: return CHAFA_CANVAS_MODE_TRUECOLOR;
    // This mode leaves out the first 16 palette entries, whose colours differ with the terminal's
    // theme.
    case ColorDepth::Palette256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColorDepth::Sixteen: break;
    }
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

// Chafa numbers the 16 colours as ANSI does; the console's numbers swap
// red and blue the same way either way round.
PictureColor colorOfCanvas(int value, ColorDepth depth) {
    if (depth == ColorDepth::Direct) return rgbColor(static_cast<uint32_t>(value));
    if (depth == ColorDepth::Palette256 || value >= CONSOLE_COLORS) return indexedColor(static_cast<uint8_t>(value));
    // ANSI red, 1, becomes the console's 4, and ANSI blue, 4, becomes 1.
    return {PictureColor::Kind::Console, ansiColorOfDosColor(static_cast<uint8_t>(value))};
}

// The caller owns the map and must unref it. Without Unicode the space is the single symbol
// allowed, so a cell shows just its background colour.
ChafaSymbolMap* symbolMapFor(bool unicode) {
    ChafaSymbolMap* symbols = chafa().symbolMapNew();
    int tags = unicode ? CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD
                       : CHAFA_SYMBOL_TAG_SPACE;
    chafa().symbolMapAddByTags(symbols, static_cast<ChafaSymbolTags>(tags));
    return symbols;
}

// Kitty graphics win over sixel when a terminal has both; block characters are the fallback.
ChafaPixelMode pixelModeOf(const TerminalGraphics& graphics) {
    if (graphics.kitty) return CHAFA_PIXEL_MODE_KITTY;
    if (graphics.sixel) return CHAFA_PIXEL_MODE_SIXELS;
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

// Chafa writes graphics with the sequences of a terminal of its database
// that shows them.
std::string graphicsBytes(ChafaCanvas* canvas, const TerminalGraphics& graphics) {
    // A null-terminated list in the form of an environment, so the detection goes by this TERM and
    // not by the user's own.
    const char* kittyTerminal[] = {"TERM=xterm-kitty", nullptr};
    const char* sixelTerminal[] = {"TERM=mlterm", nullptr};
    ChafaTermInfo* terminal = chafa().termDbDetect(chafa().termDbGetDefault(),
                                                   const_cast<gchar**>(graphics.kitty ? kittyTerminal : sixelTerminal));
    GString* printed = chafa().canvasPrint(canvas, terminal);
    // The bytes are copied by length before the string is freed; TRUE releases its character data
    // too.
    std::string bytes(printed->str, printed->len);
    chafa().stringFree(printed, TRUE);
    chafa().termInfoUnref(terminal);
    return bytes;
}

// The canvas counts its cells from 0, and the first row and column shift them to their place on
// the screen.
void copyCells(ChafaCanvas* canvas, CellSize size, ColorDepth depth, int firstColumn, int firstRow, Picture& picture) {
    for (int y = 0; y < size.rows; ++y)
        for (int x = 0; x < size.columns; ++x) {
            int foreground = 0;
            int background = 0;
            // Packed RGB in direct colour; in the indexed modes the palette entries.
            if (depth == ColorDepth::Direct) chafa().canvasGetColorsAt(canvas, x, y, &foreground, &background);
            else chafa().canvasGetRawColorsAt(canvas, x, y, &foreground, &background);
            PictureCell& cell = cellOf(picture, firstRow + y, firstColumn + x);
            cell.character = chafa().canvasGetCharAt(canvas, x, y);
            cell.foreground = colorOfCanvas(foreground, depth);
            cell.background = colorOfCanvas(background, depth);
        }
}

} // namespace

// Works in units of a cell's width, so rows count ratio times. An image of 320 by 200 with pixel
// aspect 1.2 is 240 high; on 80 by 25 cells at ratio 2 the smaller scale is 50/240, which gives 67
// columns and 25 rows. The clamp keeps a very thin image at least one cell wide or high. Width and
// height must be above zero.
CellSize fittedCellSize(const PixelImage& image, const PictureTarget& target) {
    double ratio = cellHeightRatio(target.graphics);
    double wide = image.width;
    double high = image.height * image.pixelAspect;
    double cellsPerUnit = std::min(target.columns / wide, target.rows * ratio / high);
    return {std::clamp(static_cast<int>(std::lround(wide * cellsPerUnit)), 1, target.columns),
            std::clamp(static_cast<int>(std::lround(high * cellsPerUnit / ratio)), 1, target.rows)};
}

Picture pictureOfImage(const PixelImage& image, const PictureTarget& target) {
    Picture picture = blankPicture();
    // An empty image leaves before fittedCellSize would divide by its size.
    if (image.width <= 0 || image.height <= 0) return picture;
    CellSize size = fittedCellSize(image, target);
    // Columns count from 1: 67 of 80 columns start at 7, the odd spare column going to the right.
    int firstColumn = 1 + (target.columns - size.columns) / 2;
    int firstRow = PICTURE_FIRST_ROW + (target.rows - size.rows) / 2;
    ChafaPixelMode pixelMode = pixelModeOf(target.graphics);
    // Direct colour in block characters is quadrants alone; libchafa's
    // search is for the palettes, the plain characters and graphics.
    if (pixelMode == CHAFA_PIXEL_MODE_SYMBOLS && target.depth == ColorDepth::Direct && target.unicode &&
        drawQuadrantCells(image, size.columns, size.rows, firstColumn, firstRow, picture))
        return picture;
    // The function pointers may be null below this point unless the library loaded, so the blank
    // picture is returned.
    if (!chafa().loaded) return picture;
    // A screen of cells is too little work to share: libchafa's threads
    // cost several times the CPU they save. Graphics of a terminal's
    // pixels are shared among the processors.
    chafa().setThreads(pixelMode == CHAFA_PIXEL_MODE_SYMBOLS ? 1 : AUTOMATIC_THREADS);
    ChafaCanvasConfig* config = chafa().configNew();
    chafa().configSetGeometry(config, size.columns, size.rows);
    chafa().configSetCanvasMode(config, canvasModeOf(target.depth));
    chafa().configSetPixelMode(config, pixelMode);
    bool measured = target.graphics.cellWidth > 0 && target.graphics.cellHeight > 0;
    chafa().configSetCellGeometry(config, measured ? target.graphics.cellWidth : DEFAULT_CELL_WIDTH,
                                          measured ? target.graphics.cellHeight : DEFAULT_CELL_HEIGHT);
    ChafaSymbolMap* symbols = symbolMapFor(target.unicode);
    chafa().configSetSymbolMap(config, symbols);
    // The configuration must be complete here, as the canvas takes its settings when it is
    // created.
    ChafaCanvas* canvas = chafa().canvasNew(config);
    // The rows must lie without padding: 320 pixels make a stride of 1280 bytes. Alpha is not
    // multiplied into the colours.
    chafa().canvasDrawAllPixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.rgba.data(), image.width, image.height,
                                 image.width * BYTES_PER_PIXEL);
    if (pixelMode == CHAFA_PIXEL_MODE_SYMBOLS) {
        copyCells(canvas, size, target.depth, firstColumn, firstRow, picture);
    } else {
        // With graphics the cells stay blank, and the bytes go with the row and column where they
        // belong.
        picture.graphics = graphicsBytes(canvas, target.graphics);
        picture.graphicsRow = firstRow;
        picture.graphicsColumn = firstColumn;
    }
    // The picture holds copies by now, so the canvas, map and configuration can each give up the
    // reference taken above.
    chafa().canvasUnref(canvas);
    chafa().symbolMapUnref(symbols);
    chafa().configUnref(config);
    return picture;
}
