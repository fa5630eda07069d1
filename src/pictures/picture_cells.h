// Pixels turned into what the terminal shows best, by libchafa: its own
// graphics (kitty or sixel) where it has them, else coloured cells of
// block and quadrant characters in as many colours as it shows.
#pragma once
#include "pictures/wad_pictures.h"
#include "platform/console/picture_layer.h"

struct PictureTarget {
    int columns = SCREEN_COLUMNS; // the room for the picture, in cells
    int rows = PICTURE_ROWS;
    bool unicode = true;
    ColorDepth depth = ColorDepth::Sixteen;
    TerminalGraphics graphics;
};

// The size in cells the image takes in the room with its proportions kept,
// on cells twice as high as wide unless the terminal says otherwise.
struct CellSize {
    int columns;
    int rows;
};
CellSize fittedCellSize(const PixelImage& image, const PictureTarget& target);

// The picture, centred in the room below the first picture row.
Picture pictureOfImage(const PixelImage& image, const PictureTarget& target);
