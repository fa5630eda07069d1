// The full-screen pictures a WAD brings (its title picture, intermission
// and help screens, the finale's backgrounds), decoded to pixels: Doom's
// picture format of columns of posts, PNG, or a raw 320x200 screen.
#pragma once
#include "platform/text/result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int LARGEST_PICTURE_SIDE = 4096;
constexpr size_t PALETTE_BYTES = 768; // 256 colours of red, green and blue
using Palette = std::array<uint8_t, PALETTE_BYTES>;

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows of width pixels, four bytes each
    // How much higher than wide a pixel is shown: Doom's 320x200 screens
    // fill a 4:3 display.
    double pixelAspect = 1;
};

// The full-screen picture lumps, in the order F4 shows them.
extern const char* const FULL_SCREEN_PICTURES[];
extern const size_t FULL_SCREEN_PICTURE_COUNT;

struct WadPicture {
    std::string name;  // the lump's name
    uint32_t position = 0;
    uint32_t size = 0;
    bool read = false;
    std::string bytes; // the lump as read, once read
};

// Those of the pictures that the WAD of that host path has (the last lump
// of each name), and its own PLAYPAL when it has one. A picture's bytes
// are read when it is first shown: F4 reads only the one it shows.
struct WadPictures {
    std::string hostPath;
    std::vector<WadPicture> pictures;
    bool hasPalette = false;
    Palette palette{};
};
WadPictures readWadPictures(const std::string& hostPath);
// The bytes of the picture, read from the WAD the first time they are
// asked for; as many as could be read.
const std::string& pictureBytes(WadPictures& pictures, size_t index);
// The first palette of the WAD's PLAYPAL; false when it has none whole.
bool readWadPalette(const std::string& hostPath, Palette& palette);
// A ramp from black to white, for a file with no palette anywhere.
Palette greyRamp();

// Decodes a picture lump in whichever of the formats it is in; the reason
// when it cannot be shown.
Result<PixelImage> decodePicture(std::string_view lump, const Palette& palette);
Result<PixelImage> decodeDoomPicture(std::string_view lump, const Palette& palette);
Result<PixelImage> decodePngPicture(std::string_view lump);
