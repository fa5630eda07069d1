// Pixels drawn in quadrant characters in direct colour, the way a terminal
// of 24-bit colour shows a picture in text: pixman scales them to two by
// two dots a cell, and each cell takes the quadrant character and the two
// colours nearest its four dots. Each block, half block and quadrant
// character is such a split of a cell's quarters, so the cells are those
// libchafa would choose from the same set, for a small part of its work.
#pragma once
#include "pictures/wad_pictures.h"
#include "platform/console/picture_layer.h"

#include <array>
#include <cstdint>

struct QuadrantCell {
    char32_t character;
    uint32_t foreground; // 0xRRGGBB
    uint32_t background;
};

// The character and colours nearest the four dots (top left, top right,
// bottom left, bottom right; 0xRRGGBB): the split of them into two groups,
// each shown in its mean, with the least squared error; a space when all
// four are best one colour.
QuadrantCell nearestQuadrantCell(const std::array<uint32_t, 4>& dots);

// Draws the image into the picture's cells, columns by rows of them from
// the first given; false, and nothing drawn, when pixman is not at hand.
bool drawQuadrantCells(const PixelImage& image, int columns, int rows, int firstColumn, int firstRow, Picture& picture);
