#include "pictures/quadrant_cells.h"

#include "pictures/pixman_library.h"

#include <bit>
#include <cstdlib>
#include <vector>

namespace {

constexpr int QUARTERS = 4;
constexpr int CHANNELS = 3;
constexpr int BYTES_PER_PIXEL = 4;
constexpr uint8_t OPAQUE = 0xFF;
// The foreground's quarters as bits (1 top left, 2 top right, 4 bottom
// left, 8 bottom right) give the character.
constexpr char32_t QUADRANT_CHARACTERS[16] = {
    U' ', U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};
// The quarters of each split of the first three, counted.
constexpr int FOREGROUND_QUARTERS[8] = {0, 1, 1, 2, 1, 2, 2, 3};
// pixman's name for bytes in the order red, green, blue, alpha.
constexpr pixman_format_code_t RGBA_BYTES = std::endian::native == std::endian::little ? PIXMAN_a8b8g8r8 : PIXMAN_r8g8b8a8;

int channelOf(uint32_t rgb, int channel) { return static_cast<int>(rgb >> (16 - 8 * channel) & 0xFF); }

uint32_t meanOf(const int (&sums)[CHANNELS], int count) {
    uint32_t rgb = 0;
    for (int channel = 0; channel < CHANNELS; ++channel)
        rgb = rgb << 8 | static_cast<uint32_t>((sums[channel] + count / 2) / count);
    return rgb;
}

// pixman takes colours with their alpha multiplied in: a picture with
// see-through pixels is copied so, which shows them over black.
std::vector<uint8_t> premultipliedWhereNeeded(const PixelImage& image) {
    bool opaque = true;
    for (size_t at = 3; at < image.rgba.size() && opaque; at += BYTES_PER_PIXEL) opaque = image.rgba[at] == OPAQUE;
    if (opaque) return {};
    std::vector<uint8_t> bytes = image.rgba;
    for (size_t at = 0; at + BYTES_PER_PIXEL <= bytes.size(); at += BYTES_PER_PIXEL)
        for (int channel = 0; channel < CHANNELS; ++channel)
            bytes[at + channel] = static_cast<uint8_t>((bytes[at + channel] * bytes[at + 3] + OPAQUE / 2) / OPAQUE);
    return bytes;
}

// The image scaled to the dots, each the mean of the pixels it covers
// (box filters both ways); empty when pixman is not at hand.
std::vector<uint8_t> scaledDots(const PixelImage& image, int wide, int high) {
    const PixmanLibrary& library = pixman();
    if (!library.loaded) return {};
    std::vector<uint8_t> premultiplied = premultipliedWhereNeeded(image);
    const uint8_t* pixels = premultiplied.empty() ? image.rgba.data() : premultiplied.data();
    std::vector<uint8_t> dots(static_cast<size_t>(wide) * high * BYTES_PER_PIXEL);
    // pixman reads the source and never writes it.
    pixman_image_t* source = library.imageCreateBits(RGBA_BYTES, image.width, image.height,
                                                     reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(pixels)),
                                                     image.width * BYTES_PER_PIXEL);
    pixman_image_t* target =
        library.imageCreateBits(RGBA_BYTES, wide, high, reinterpret_cast<uint32_t*>(dots.data()), wide * BYTES_PER_PIXEL);
    if (source == nullptr || target == nullptr) {
        if (source) library.imageUnref(source);
        if (target) library.imageUnref(target);
        return {};
    }
    double across = static_cast<double>(image.width) / wide, down = static_cast<double>(image.height) / high;
    pixman_transform_t scale;
    library.transformInitScale(&scale, pixman_double_to_fixed(across), pixman_double_to_fixed(down));
    library.imageSetTransform(source, &scale);
    int count = 0;
    pixman_fixed_t* filter = library.filterCreateSeparableConvolution(
        &count, pixman_double_to_fixed(across), pixman_double_to_fixed(down), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
    if (filter != nullptr) {
        library.imageSetFilter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, filter, count);
        std::free(filter);
    }
    library.imageSetRepeat(source, PIXMAN_REPEAT_PAD);
    library.imageComposite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, wide, high);
    library.imageUnref(source);
    library.imageUnref(target);
    return dots;
}

uint32_t dotAt(const std::vector<uint8_t>& dots, int wide, int x, int y) {
    const uint8_t* dot = &dots[(static_cast<size_t>(y) * wide + x) * BYTES_PER_PIXEL];
    return uint32_t{dot[0]} << 16 | uint32_t{dot[1]} << 8 | dot[2];
}

// The sums of the foreground quarters of the split (the background's are
// the totals less them).
void foregroundSums(const int (&channels)[QUARTERS][CHANNELS], int mask, int (&sums)[CHANNELS]) {
    for (int channel = 0; channel < CHANNELS; ++channel) sums[channel] = 0;
    for (int quarter = 0; quarter < QUARTERS - 1; ++quarter)
        if (mask >> quarter & 1)
            for (int channel = 0; channel < CHANNELS; ++channel) sums[channel] += channels[quarter][channel];
}

} // namespace

QuadrantCell nearestQuadrantCell(const std::array<uint32_t, 4>& dots) {
    int channels[QUARTERS][CHANNELS];
    int totals[CHANNELS] = {};
    for (int quarter = 0; quarter < QUARTERS; ++quarter)
        for (int channel = 0; channel < CHANNELS; ++channel) {
            channels[quarter][channel] = channelOf(dots[quarter], channel);
            totals[channel] += channels[quarter][channel];
        }
    // The least squared error is the greatest sum, over the two groups, of
    // the square of a group's colour sum over its count: over a common
    // denominator of 12 (the counts are 1 to 4) the compare stays exact,
    // and at most 12 times 3 times 1020 squared it stays in an int. The
    // bottom right quarter is always background: the other half of the
    // splits are these with the colours swapped.
    constexpr int WEIGHT_OF_COUNT[QUARTERS + 1] = {0, 12, 6, 4, 3};
    int bestScore = -1;
    int bestMask = 0;
    for (int mask = 0; mask < QUARTERS * 2; ++mask) {
        int sums[CHANNELS];
        foregroundSums(channels, mask, sums);
        int foreground = 0, background = 0;
        for (int channel = 0; channel < CHANNELS; ++channel) {
            int rest = totals[channel] - sums[channel];
            foreground += sums[channel] * sums[channel];
            background += rest * rest;
        }
        int score = foreground * WEIGHT_OF_COUNT[FOREGROUND_QUARTERS[mask]] +
                    background * WEIGHT_OF_COUNT[QUARTERS - FOREGROUND_QUARTERS[mask]];
        if (score > bestScore) bestScore = score, bestMask = mask;
    }
    int sums[2][CHANNELS];
    foregroundSums(channels, bestMask, sums[1]);
    for (int channel = 0; channel < CHANNELS; ++channel) sums[0][channel] = totals[channel] - sums[1][channel];
    int foregroundCount = FOREGROUND_QUARTERS[bestMask];
    uint32_t background = meanOf(sums[0], QUARTERS - foregroundCount);
    uint32_t foreground = foregroundCount > 0 ? meanOf(sums[1], foregroundCount) : background;
    return {QUADRANT_CHARACTERS[bestMask], foreground, background};
}

bool drawQuadrantCells(const PixelImage& image, int columns, int rows, int firstColumn, int firstRow, Picture& picture) {
    int wide = columns * 2, high = rows * 2;
    std::vector<uint8_t> dots = scaledDots(image, wide, high);
    if (dots.empty()) return false;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            int x = column * 2, y = row * 2;
            QuadrantCell cell = nearestQuadrantCell(
                {dotAt(dots, wide, x, y), dotAt(dots, wide, x + 1, y), dotAt(dots, wide, x, y + 1), dotAt(dots, wide, x + 1, y + 1)});
            PictureCell& shown = cellOf(picture, firstRow + row, firstColumn + column);
            shown.character = cell.character;
            shown.foreground = rgbColor(cell.foreground);
            shown.background = rgbColor(cell.background);
        }
    return true;
}
