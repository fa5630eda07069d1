/*
 * Finds the known picture lumps in a WAD, reads their bytes on demand and decodes them to RGBA
 * pixels. The first pass notes just position and size and closes the file; pictureBytes opens it
 * again for one lump. decodePicture then picks the decoder from the bytes, not from the lump's
 * name. The decoders share blankImage, which bounds the size before any pixels are allocated, and
 * failures travel back as text for the viewer to show.
 */
#include "pictures/wad_pictures.h"

#include "analysis/lump_bytes.h"
#include "analysis/lump_directory.h"
#include "pictures/png_library.h"
#include "platform/dos/dos.h"

#include <algorithm>
#include <cstring>
#include <utility>

const char* const FULL_SCREEN_PICTURES[] = {"TITLEPIC", "INTERPIC", "CREDIT", "HELP", "HELP1", "HELP2",
                                            "BOSSBACK", "VICTORY2", "ENDPIC", "PFUB1", "PFUB2"};
// Counted here because the header's declaration leaves the array's length open.
const size_t FULL_SCREEN_PICTURE_COUNT = sizeof(FULL_SCREEN_PICTURES) / sizeof(FULL_SCREEN_PICTURES[0]);

namespace {

// A picture lump is read up to this size: a 4096x4096 picture of posts
// takes a little over 16 MiB.
constexpr uint32_t PICTURE_LUMP_LIMIT = 24u * 1024 * 1024;
// Width and height are the first two words; the other four bytes are not used here.
constexpr uint32_t PICTURE_HEADER_SIZE = 8;
constexpr uint32_t COLUMN_OFFSET_SIZE = 4;
constexpr uint8_t LAST_POST = 0xFF;
constexpr uint32_t POST_HEADER_SIZE = 3; // top, length, a byte unused
constexpr int RAW_SCREEN_WIDTH = 320;
constexpr int RAW_SCREEN_HEIGHT = 200;
// 200 rows times 1.2 are 240, and 320 to 240 is 4:3.
constexpr double DOOM_PIXEL_ASPECT = 1.2; // 320x200 shown at 4:3
constexpr uint8_t OPAQUE = 0xFF;
constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};


std::string sizeText(long width, long height) { return std::to_string(width) + "x" + std::to_string(height); }

// The limits also bound the memory: 4096 by 4096 pixels take 64 MiB. The tall-pixel test below
// holds for 320x200 (3200 on both sides) and for 640x400.
Result<PixelImage> blankImage(long width, long height) {
    if (width <= 0 || height <= 0 || width > LARGEST_PICTURE_SIDE || height > LARGEST_PICTURE_SIDE)
        return failed<PixelImage>("its size is " + sizeText(width, height));
    PixelImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Pixels no post covers stay opaque black.
    for (size_t at = 3; at < image.rgba.size(); at += 4) image.rgba[at] = OPAQUE;
    // Doom's screens and their doubles are drawn on pixels higher than wide.
    if (width * 10 == height * 16) image.pixelAspect = DOOM_PIXEL_ASPECT;
    return succeeded(std::move(image));
}

// The caller keeps x and y inside the image. Any index fits the palette, as 255 times 3 plus 2 is
// 767; the alpha byte is left alone.
void putPaletteColour(PixelImage& image, long x, long y, uint8_t index, const Palette& palette) {
    uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
    std::memcpy(pixel, &palette[static_cast<size_t>(index) * 3], 3);
}

// The posts of one column; a post whose top is not below the last one's
// continues from it, as tall pictures are stored. A column holds no more
// posts than it has pixels, so that a decode costs what its pixels do
// however the posts are chained.
std::string drawColumn(std::string_view lump, uint32_t at, long x, PixelImage& image, const Palette& palette) {
    // Below any top, so that a first post at 0 counts from the column's start.
    long lastTop = -1;
    for (long posts = 0;; ++posts) {
        if (at >= lump.size()) return "column " + std::to_string(x) + " runs past the lump";
        uint8_t top = static_cast<uint8_t>(lump[at]);
        if (top == LAST_POST) return "";
        // Tested after the end mark, so a column with exactly as many posts as pixels still
        // passes.
        if (posts == image.height) return "column " + std::to_string(x) + " holds more posts than pixels";
        if (at + POST_HEADER_SIZE > lump.size()) return "column " + std::to_string(x) + " runs past the lump";
        // A top is one byte, so rows past 254 need this: tops 200, 100, 50 start at rows 200, 300
        // and 350.
        long start = top <= lastTop ? lastTop + top : top;
        uint8_t length = static_cast<uint8_t>(lump[at + 1]);
        uint32_t pixels = at + POST_HEADER_SIZE;
        // The extra 1 is the unused byte after the pixels: a post at 100 with 10 pixels has them
        // at 103 to 112, and the next post is at 114.
        if (pixels + length + 1u > lump.size()) return "column " + std::to_string(x) + " runs past the lump";
        // Rows below the image's bottom are dropped without failing the picture.
        for (long y = 0; y < length; ++y)
            if (start + y < image.height) putPaletteColour(image, x, start + y, static_cast<uint8_t>(lump[pixels + y]), palette);
        lastTop = start;
        at = pixels + length + 1;
    }
}

// The lump must hold 64000 bytes, which decodePicture checks first. The fixed size is within
// blankImage's limits, so its result is used untested.
Result<PixelImage> decodeRawScreen(std::string_view lump, const Palette& palette) {
    Result<PixelImage> image = blankImage(RAW_SCREEN_WIDTH, RAW_SCREEN_HEIGHT);
    PixelImage pixels = *image;
    for (long y = 0; y < RAW_SCREEN_HEIGHT; ++y)
        for (long x = 0; x < RAW_SCREEN_WIDTH; ++x)
            putPaletteColour(pixels, x, y, static_cast<uint8_t>(lump[static_cast<size_t>(y * RAW_SCREEN_WIDTH + x)]), palette);
    return succeeded(std::move(pixels));
}

bool isPng(std::string_view lump) {
    // The length goes first, so that a short lump is not compared past its end.
    return lump.size() >= sizeof(PNG_SIGNATURE) && std::memcmp(lump.data(), PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0;
}

} // namespace

Result<PixelImage> decodeDoomPicture(std::string_view lump, const Palette& palette) {
    if (lump.size() < PICTURE_HEADER_SIZE) return failed<PixelImage>("its header is cut short");
    // The sizes are signed words: 0xFFFF becomes -1, which blankImage turns down.
    long width = static_cast<int16_t>(lumpWordAt(lump, 0));
    long height = static_cast<int16_t>(lumpWordAt(lump, 2));
    Result<PixelImage> blank = blankImage(width, height);
    if (!blank.ok()) return blank;
    // A width of 320 needs 8 + 1280 bytes before the offsets can be read.
    if (PICTURE_HEADER_SIZE + static_cast<uint64_t>(width) * COLUMN_OFFSET_SIZE > lump.size())
        return failed<PixelImage>("its column offsets run past the lump");
    PixelImage image = std::move(*blank.value);
    for (long x = 0; x < width; ++x) {
        // Counted from the lump's start; drawColumn checks it against the lump's end.
        uint32_t offset = lumpLongAt(lump, PICTURE_HEADER_SIZE + static_cast<size_t>(x) * COLUMN_OFFSET_SIZE);
        if (std::string problem = drawColumn(lump, offset, x, image, palette); !problem.empty())
            return failed<PixelImage>(problem);
    }
    return succeeded(std::move(image));
}

Result<PixelImage> decodePngPicture(std::string_view lump) {
    if (!libpng().loaded) return failed<PixelImage>("libpng is not installed");
    png_image png{};
    // libpng refuses the struct unless the version is set before the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!libpng().imageBeginReadFromMemory(&png, lump.data(), lump.size()))
        return failed<PixelImage>(std::string("the PNG does not decode: ") + png.message);
    // Only the header has been read by now, so an oversized PNG is turned down before its pixels
    // are decoded.
    Result<PixelImage> blank = blankImage(static_cast<long>(png.width), static_cast<long>(png.height));
    if (!blank.ok()) {
        // Needed when giving up between the two calls; imageFinishRead releases the struct itself.
        libpng().imageFree(&png);
        return blank;
    }
    PixelImage image = std::move(*blank.value);
    // Set after the first call, which writes the file's own format here. Four bytes a pixel match
    // the buffer, and the PNG's alpha replaces the opaque one.
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means rows without gaps, as rgba holds them.
    if (!libpng().imageFinishRead(&png, nullptr, image.rgba.data(), 0, nullptr))
        return failed<PixelImage>(std::string("the PNG does not decode: ") + png.message);
    return succeeded(std::move(image));
}

Result<PixelImage> decodePicture(std::string_view lump, const Palette& palette) {
    if (isPng(lump)) return decodePngPicture(lump);
    // Posts are tried before the raw screen, because raw bytes have no mark to tell them by: any
    // lump of 64000 bytes would pass. At other sizes the reason from the post decoder is returned.
    Result<PixelImage> picture = decodeDoomPicture(lump, palette);
    // A screen stored raw, as some ports' title pictures are, is no picture of posts.
    if (!picture.ok() && lump.size() == static_cast<size_t>(RAW_SCREEN_WIDTH) * RAW_SCREEN_HEIGHT)
        return decodeRawScreen(lump, palette);
    return picture;
}

Palette greyRamp() {
    Palette ramp{};
    for (size_t index = 0; index < PALETTE_BYTES / 3; ++index)
        ramp[index * 3] = ramp[index * 3 + 1] = ramp[index * 3 + 2] = static_cast<uint8_t>(index);
    return ramp;
}

WadPictures readWadPictures(const std::string& hostPath) {
    WadPictures found;
    found.hostPath = hostPath;
    DosFile* file = openHostFile(hostPath, "rb");
    // A file that does not open looks like one without pictures.
    if (file == nullptr) return found;
    LumpReader reader = startLumpReader(file);
    for (size_t i = 0; i < FULL_SCREEN_PICTURE_COUNT; ++i) {
        long index = lastLumpNamed(reader, FULL_SCREEN_PICTURES[i]);
        if (index < 0) continue;
        LumpInfo lump = lumpAt(reader, static_cast<size_t>(index));
        // A lump over the limit is cut to it, and the decoder gets that part.
        found.pictures.push_back({FULL_SCREEN_PICTURES[i], lump.position, std::min(lump.size, PICTURE_LUMP_LIMIT), false, {}});
    }
    long palette = lastLumpNamed(reader, "PLAYPAL");
    if (palette >= 0) {
        // Reading stops after the first palette, though a PLAYPAL may hold several.
        std::string bytes = readLump(reader, lumpAt(reader, static_cast<size_t>(palette)), PALETTE_BYTES);
        found.hasPalette = bytes.size() == PALETTE_BYTES;
        if (found.hasPalette) std::memcpy(found.palette.data(), bytes.data(), PALETTE_BYTES);
    }
    closeFile(file);
    return found;
}

const std::string& pictureBytes(WadPictures& pictures, size_t index) {
    WadPicture& picture = pictures.pictures[index];
    if (picture.read) return picture.bytes;
    // Set before the file is opened, so a failed read is not repeated: the bytes stay empty and
    // the decoder reports them.
    picture.read = true;
    DosFile* file = openHostFile(pictures.hostPath, "rb");
    if (file == nullptr) return picture.bytes;
    picture.bytes.resize(picture.size);
    size_t got = seekFile(file, picture.position) == 0 ? readRecordsStraight(picture.bytes.data(), 1, picture.size, file) : 0;
    // Cut to what arrived, so that the decoders' length checks see the real end.
    picture.bytes.resize(got);
    closeFile(file);
    return picture.bytes;
}

bool readWadPalette(const std::string& hostPath, Palette& palette) {
    DosFile* file = openHostFile(hostPath, "rb");
    if (file == nullptr) return false;
    LumpReader reader = startLumpReader(file);
    long index = lastLumpNamed(reader, "PLAYPAL");
    std::string bytes = index >= 0 ? readLump(reader, lumpAt(reader, static_cast<size_t>(index)), PALETTE_BYTES) : "";
    // Closed before the length test, so both returns leave no file open.
    closeFile(file);
    // On failure the caller's palette is left as it was.
    if (bytes.size() != PALETTE_BYTES) return false;
    std::memcpy(palette.data(), bytes.data(), PALETTE_BYTES);
    return true;
}
