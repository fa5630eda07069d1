#include "pictures/quadrant_cells.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF, WHITE = 0xFFFFFF, BLACK = 0x000000;

struct QuadrantCase {
    const char* name;
    std::array<uint32_t, 4> dots; // top left, top right, bottom left, bottom right
    QuadrantCell expected;
};

class NearestQuadrant : public testing::TestWithParam<QuadrantCase> {};

TEST_P(NearestQuadrant, SplitsTheFourDotsIntoTheTwoNearestColours) {
    QuadrantCell cell = nearestQuadrantCell(GetParam().dots);
    EXPECT_EQ(cell.character, GetParam().expected.character);
    EXPECT_EQ(cell.foreground, GetParam().expected.foreground);
    EXPECT_EQ(cell.background, GetParam().expected.background);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, NearestQuadrant,
    testing::Values(QuadrantCase{"OneColour", {RED, RED, RED, RED}, {U' ', RED, RED}},
                    QuadrantCase{"TopAndBottom", {RED, RED, BLUE, BLUE}, {U'\u2580', RED, BLUE}},
                    QuadrantCase{"LeftAndRight", {RED, BLUE, RED, BLUE}, {U'\u258C', RED, BLUE}},
                    QuadrantCase{"Diagonals", {RED, BLUE, BLUE, RED}, {U'\u259E', BLUE, RED}},
                    QuadrantCase{"OneQuarterLit", {WHITE, BLACK, BLACK, BLACK}, {U'\u2598', WHITE, BLACK}},
                    QuadrantCase{"OneQuarterDark", {BLACK, BLACK, BLACK, WHITE}, {U'\u259B', BLACK, WHITE}},
                    // Two near blues against red: the blues are one group, shown in their mean.
                    QuadrantCase{"NearColoursAreOneGroup", {0x000010, 0x000030, RED, RED}, {U'\u2580', 0x000020, RED}}),
    [](const testing::TestParamInfo<QuadrantCase>& info) { return std::string(info.param.name); });

PixelImage imageOf(int width, int height, uint32_t (*colourAt)(int x, int y)) {
    PixelImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = colourAt(x, y);
            image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                                 static_cast<uint8_t>(rgb), 0xFF});
        }
    return image;
}

TEST(QuadrantCells, EachDotIsTheMeanOfThePixelsItCovers) {
    // 8 by 8 pixels into 2 by 2 cells: each dot is 2 by 2 pixels. The top
    // left dot of the first cell is white, a dot of the last cell is half
    // white and half black.
    PixelImage image = imageOf(8, 8, [](int x, int y) -> uint32_t {
        if (x < 2 && y < 2) return WHITE;
        if (x >= 6 && y >= 6) return x == 6 ? WHITE : BLACK;
        return BLACK;
    });
    Picture picture = blankPicture();
    ASSERT_TRUE(drawQuadrantCells(image, 2, 2, 1, PICTURE_FIRST_ROW, picture));
    EXPECT_EQ(cellOf(picture, PICTURE_FIRST_ROW, 1), (PictureCell{U'\u2598', rgbColor(WHITE), rgbColor(BLACK)}));
    EXPECT_EQ(cellOf(picture, PICTURE_FIRST_ROW, 2).character, U' ');
    EXPECT_EQ(cellOf(picture, PICTURE_FIRST_ROW, 2).background, rgbColor(BLACK));
    // The bottom right quarter is the background of every split.
    EXPECT_EQ(cellOf(picture, PICTURE_FIRST_ROW + 1, 2), (PictureCell{U'\u259B', rgbColor(BLACK), rgbColor(0x808080)}));
}

TEST(QuadrantCells, SeeThroughPixelsShowOverBlack) {
    PixelImage image = imageOf(2, 2, [](int, int) -> uint32_t { return WHITE; });
    for (size_t at = 3; at < image.rgba.size(); at += 4) image.rgba[at] = 0;
    Picture picture = blankPicture();
    ASSERT_TRUE(drawQuadrantCells(image, 1, 1, 1, PICTURE_FIRST_ROW, picture));
    EXPECT_EQ(cellOf(picture, PICTURE_FIRST_ROW, 1), (PictureCell{U' ', rgbColor(BLACK), rgbColor(BLACK)}));
}

} // namespace
