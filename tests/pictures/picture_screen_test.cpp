// F4: the file's full-screen pictures in the terminal's best form, in the
// file's own palette, else the IWAD's, else grey; hostile pictures refused
// with their reason.
#include "kerdal_harness.h"
#include "pictures/picture_cells.h"
#include "pictures/wad_pictures.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>

// How a failing check shows a cell.
void PrintTo(const PictureCell& cell, std::ostream* out) {
    *out << "U+" << std::hex << static_cast<uint32_t>(cell.character) << " fg " << static_cast<int>(cell.foreground.kind) << ":"
         << cell.foreground.value << " bg " << static_cast<int>(cell.background.kind) << ":" << cell.background.value << std::dec;
}

namespace {

const ScriptStep F3 = extendedKey(SCAN_F3);
const ScriptStep F4 = extendedKey(SCAN_F4);
const ScriptStep RIGHT = extendedKey(SCAN_RIGHT);
const ScriptStep ESC = key(KEY_ESC_CODE);
// The channel value 0xC0 is also the one written by pngOfTwoColours, so palette pictures and PNG
// pictures are checked against the same two constants.
constexpr uint32_t RED = 0xC00000;
constexpr uint32_t BLUE = 0x0000C0;

// Stores the low 16 bits, lowest byte first, as the picture header needs them; anything above
// 65535 would be cut off.
void putWord(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A picture of posts, each column one post of the whole height in the
// colour that colourOf gives the column.
template <typename ColourOf>
std::vector<uint8_t> doomPicture(int width, int height, ColourOf colourOf) {
    std::vector<uint8_t> bytes;
    // The header is four words, eight bytes in all: width, height and two drawing offsets, here
    // zero.
    for (int word : {width, height, 0, 0}) putWord(bytes, word);
    size_t offsets = bytes.size();
    // Room for one 32-bit offset per column is made first, because a column's position is only
    // known once the columns before it have been written.
    bytes.resize(offsets + 4 * static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        uint32_t at = static_cast<uint32_t>(bytes.size());
        // Offsets count from the start of the lump, lowest byte first. For a picture of 4 x 4 the
        // first column starts at 8 + 4 * 4 = 24.
        for (int i = 0; i < 4; ++i) bytes[offsets + 4 * static_cast<size_t>(x) + i] = static_cast<uint8_t>(at >> (8 * i));
        // A post is its top row, its length, a padding byte, the pixels and another padding byte;
        // 0xFF then ends the column. The length is one byte, so the height may not exceed 255.
        bytes.push_back(0);
        bytes.push_back(static_cast<uint8_t>(height));
        bytes.push_back(0);
        bytes.insert(bytes.end(), static_cast<size_t>(height), colourOf(x));
        bytes.push_back(0);
        bytes.push_back(0xFF);
    }
    return bytes;
}

// The left 160 columns use palette index 1 and the right 160 index 2, the two entries that
// palette() fills.
std::vector<uint8_t> twoColourTitle() {
    return doomPicture(320, 200, [](int x) { return static_cast<uint8_t>(x < 160 ? 1 : 2); });
}

std::vector<uint8_t> palette(uint32_t one, uint32_t two) {
    // PLAYPAL holds 14 palettes of 256 colours with three bytes each. Only entries 1 and 2 of the
    // first one are set here, so a picture drawn with another palette would come out black.
    std::vector<uint8_t> bytes(768 * 14, 0);
    for (int index : {1, 2}) {
        uint32_t rgb = index == 1 ? one : two;
        // Red is stored first: the shifts are 16, 8 and 0, so 0xC00000 at index 1 puts 0xC0 in
        // byte 3 and zeros in bytes 4 and 5.
        for (int channel = 0; channel < 3; ++channel) bytes[index * 3 + channel] = static_cast<uint8_t>(rgb >> (16 - 8 * channel));
    }
    return bytes;
}

// What a cell shows of each colour: its foreground unless it is a blank,
// its background unless it is a full block.
bool cellShowsOnly(const PictureCell& cell, PictureColor colour) {
    bool foregroundShows = cell.character != U' ';
    bool backgroundShows = cell.character != U'\u2588';
    return (!foregroundShows || cell.foreground == colour) && (!backgroundShows || cell.background == colour);
}

// Narrows each character to one byte, so the result is only meaningful for plain ASCII such as the
// messages searched for here.
std::string pictureRowText(int row) {
    std::string text;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) text += static_cast<char>(pictureCell(row, column).character);
    return text;
}

class WadPictureScreen : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        // Writing the file first puts the folder c/wads in place before the program is started in
        // it.
        writeWad({});
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    }
    void writeWad(const std::vector<WadLump>& lumps) { tree.writeFile("c/wads/PICS.WAD", buildWad(lumps)); }
    // Runs the whole program anew with the given keys until they are used up, so a test may call
    // it several times and compare the screens. The terminal settings come after the reset, so
    // that they hold for this run. By default the terminal has full colour and no graphics
    // protocol, which leaves the picture to be drawn in cells.
    void run(const std::vector<ScriptStep>& script, ColorDepth depth = ColorDepth::Direct, TerminalGraphics graphics = {}) {
        resetTestRun();
        setTestTerminalPictures(true, depth, graphics);
        setScript(script);
        runUntilEnd([] { runKerdal(testState()); });
    }
};

TEST_F(WadPictureScreen, ATitlePictureOfTwoColoursFillsEachHalfInItsColour) {
    writeWad({{"PLAYPAL", palette(RED, BLUE)}, {"TITLEPIC", twoColourTitle()}});
    run({F4});
    ASSERT_TRUE(pictureShown());
    EXPECT_EQ(screenText(1, 1, 27), "TITLEPIC  320 x 200 pixels ");
    // 320x200 at 4:3 on cells twice as high as wide: 64 columns by 24 rows, centred.
    for (int row = 2; row <= 25; ++row) {
        // A picture 64 columns wide leaves 16 of the 80 free, eight on each side, so columns 8 and
        // 73 are the first ones outside it.
        EXPECT_EQ(pictureCell(row, 8), PictureCell{}) << row;
        EXPECT_EQ(pictureCell(row, 73), PictureCell{}) << row;
        // The two cells where the halves meet may blend them.
        for (int column = 9; column <= 72; ++column) {
            if (column == 40 || column == 41) continue;
            ASSERT_TRUE(cellShowsOnly(pictureCell(row, column), rgbColor(column <= 40 ? RED : BLUE)))
                << row << "," << column << ": " << testing::PrintToString(pictureCell(row, column));
        }
    }
}

TEST_F(WadPictureScreen, TheColoursAreAsManyAsTheTerminalShows) {
    // Full red and full blue are exact corners of the 256-colour cube, so no rounding comes into
    // the check: red is 16 + 36 * 5 = 196 and blue 16 + 5 = 21.
    writeWad({{"PLAYPAL", palette(0xFF0000, 0x0000FF)}, {"TITLEPIC", twoColourTitle()}});
    run({F4}, ColorDepth::Sixteen);
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 20), consoleColor(TextColor::LightRed))) << testing::PrintToString(pictureCell(10, 20));
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 60), consoleColor(TextColor::LightBlue))) << testing::PrintToString(pictureCell(10, 60));
    run({F4}, ColorDepth::Palette256);
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 20), indexedColor(196))) << testing::PrintToString(pictureCell(10, 20));
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 60), indexedColor(21))) << testing::PrintToString(pictureCell(10, 60));
}

TEST_F(WadPictureScreen, KittyOrSixelGraphicsWhereTheTerminalSaysItShowsThem) {
    writeWad({{"PLAYPAL", palette(RED, BLUE)}, {"TITLEPIC", twoColourTitle()}});
    // The two flags stand for Kitty and Sixel graphics, the numbers for a cell of 10 x 20 pixels.
    run({F4}, ColorDepth::Direct, TerminalGraphics{true, false, 10, 20});
    // With position 0, rfind only tests the start of the text, where a Kitty command opens with
    // ESC _ G; a Sixel image opens with ESC P.
    EXPECT_EQ(shownPicture().graphics.rfind("\033_G", 0), 0u);
    // The picture goes out as graphics data, so the cell under it must stay empty, or text would
    // be drawn there as well.
    EXPECT_EQ(pictureCell(10, 40), PictureCell{});
    run({F4}, ColorDepth::Direct, TerminalGraphics{false, true, 10, 20});
    EXPECT_EQ(shownPicture().graphics.rfind("\033P", 0), 0u);
    EXPECT_EQ(terminalGraphicsQueries(), 1);
}

TEST_F(WadPictureScreen, RightStepsToTheNextPictureAndF4PutsTheListBack) {
    writeWad({{"PLAYPAL", palette(RED, BLUE)}, {"TITLEPIC", twoColourTitle()},
              {"HELP1", doomPicture(64, 32, [](int) { return uint8_t{2}; })}});
    // With no keys the program stops on the file list, which serves as the reference for the
    // screen that F4 must restore.
    run({});
    ScreenSnapshot list = takeScreenSnapshot();
    run({F4, RIGHT});
    EXPECT_EQ(screenText(1, 1, 24), "HELP1  64 x 32 pixels   ");
    // The 25 characters from column 56 end exactly at column 80, the right edge.
    EXPECT_EQ(screenText(1, 56, 25), "2/2  Left Right  Esc back");
    EXPECT_TRUE(cellShowsOnly(pictureCell(13, 40), rgbColor(BLUE)));
    run({F4, RIGHT, F4});
    EXPECT_FALSE(pictureShown());
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            // Screen cells count from 1 and the arrays of the snapshot from 0, hence the
            // subtraction.
            ASSERT_EQ(screenCell(row, column).character, list.cells[row - 1][column - 1].character) << row << "," << column;
            ASSERT_EQ(screenCell(row, column).color, list.cells[row - 1][column - 1].color) << row << "," << column;
        }
}

TEST_F(WadPictureScreen, WithoutAPaletteOfItsOwnTheIwadsElseGrey) {
    writeWad({{"TITLEPIC", twoColourTitle()}});
    run({F4});
    // With no palette to be found, the palette index itself is the grey level: index 1 becomes
    // 0x010101.
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 20), rgbColor(0x010101))) << testing::PrintToString(pictureCell(10, 20));
    tree.writeProgram("bin/doom");
    // This IWAD holds nothing but a palette, so the colours checked below can only come from its
    // PLAYPAL.
    tree.writeFile("iwads/doom2.wad", buildWad({{"PLAYPAL", palette(RED, BLUE)}}, "IWAD"));
    setenv("PATH", tree.path("bin").c_str(), 1);
    setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
    // The level MAP01 marks the file as one for DOOM 2, which is what ties it to doom2.wad.
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    lumps.push_back({"TITLEPIC", twoColourTitle()});
    writeWad(lumps);
    // The steps of run() are written out here because DOOMPORT has to be cleared between the reset
    // and the start of the program.
    resetTestRun();
    unsetenv("DOOMPORT");
    setScript({F4});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 20), rgbColor(RED)));
    // With no port to play the file, its game's IWAD gives the colours all the same.
    std::filesystem::remove(tree.path("bin/doom"));
    resetTestRun();
    unsetenv("DOOMPORT");
    setScript({F4});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 20), rgbColor(RED)));
    unsetenv("DOOMWADDIR");
}

std::vector<uint8_t> pngOfTwoColours() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 40;
    image.height = 25;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(40 * 25 * 3, 0);
    // Channel 0 is red and channel 2 blue, so the left 20 pixels of each row become RED and the
    // right 20 BLUE.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 40; ++x) pixels[(y * 40 + x) * 3 + (x < 20 ? 0 : 2)] = 0xC0;
    png_alloc_size_t size = 0;
    // Called without a buffer, libpng only works out the size; the second call then writes into a
    // vector of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    return bytes;
}

TEST_F(WadPictureScreen, APngPictureIsShownInItsOwnColours) {
    // The WAD has no PLAYPAL, so red and blue can only come from the PNG; a palette picture would
    // be grey here.
    writeWad({{"TITLEPIC", pngOfTwoColours()}});
    run({F4});
    EXPECT_EQ(screenText(1, 1, 25), "TITLEPIC  40 x 25 pixels ");
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 20), rgbColor(RED)));
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 60), rgbColor(BLUE)));
}

TEST_F(WadPictureScreen, AHostilePictureCannotBeShownAndSaysWhy) {
    // Three of the eight header bytes: the width of 320 is complete, the height is missing its
    // upper byte.
    std::vector<uint8_t> cutHeader{0x40, 0x01, 0xC8};
    std::vector<uint8_t> zero = doomPicture(0, 200, [](int) { return uint8_t{1}; });
    std::vector<uint8_t> huge;
    // The width is above the largest accepted size of 4096, so the picture must be refused for its
    // size before its missing columns matter.
    for (int word : {5000, 200, 0, 0}) putWord(huge, word);
    std::vector<uint8_t> fewOffsets;
    // Just the header: its 320 columns call for 1280 bytes of offsets, and none follow.
    for (int word : {320, 200, 0, 0}) putWord(fewOffsets, word);
    std::vector<uint8_t> offsetPast = doomPicture(4, 4, [](int) { return uint8_t{1}; });
    // The low byte of the third offset becomes 240, while the lump is only 8 + 16 + 4 * 9 = 60
    // bytes long. Columns count from 0, so the message names column 2.
    offsetPast[8 + 4 * 2] = 0xF0;
    std::vector<uint8_t> postPast = doomPicture(4, 4, [](int) { return uint8_t{1}; });
    // A column here is nine bytes. Losing four leaves the last one its three leading bytes and two
    // of its four pixels.
    postPast.resize(postPast.size() - 4);
    // Every column of the largest size on one chain of empty posts: each
    // would be read once for each column.
    std::vector<uint8_t> chained;
    for (int word : {4096, 4096, 0, 0}) putWord(chained, word);
    for (int x = 0; x < 4096; ++x)
        for (int word : {8 + 4096 * 4, 0}) putWord(chained, word);
    // An empty post is four bytes and adds no pixel. Reading all 12000 for each of 4096 columns
    // would take about 49 million steps; more posts than the height of 4096 is enough to refuse
    // the first column.
    for (int post = 0; post < 12000; ++post) chained.insert(chained.end(), {0, 0, 0, 0});
    chained.push_back(0xFF);
    std::vector<uint8_t> brokenPng = pngOfTwoColours();
    // Sixty bytes keep the PNG signature and the image header, so the lump is still taken for a
    // PNG and fails only when it is decoded.
    brokenPng.resize(60);
    struct Case {
        std::vector<uint8_t> lump;
        std::string reason;
    } cases[] = {
        {cutHeader, "its header is cut short"},
        {zero, "its size is 0x200"},
        {huge, "its size is 5000x200"},
        {fewOffsets, "its column offsets run past the lump"},
        {offsetPast, "column 2 runs past the lump"},
        {postPast, "column 3 runs past the lump"},
        {chained, "column 0 holds more posts than pixels"},
        {brokenPng, "the PNG does not decode: "},
    };
    for (const Case& c : cases) {
        writeWad({{"TITLEPIC", c.lump}});
        run({F4});
        EXPECT_EQ(screenText(1, 1, 26), "TITLEPIC  cannot be shown ");
        std::string message = pictureRowText(13);
        // The reason is searched for as a part of the row, so for the PNG the decoder's own words
        // after the colon are left open.
        EXPECT_NE(message.find("TITLEPIC cannot be shown: " + c.reason), std::string::npos) << message << "|" << screenRow(1);
        EXPECT_EQ(pictureCell(13, 40).foreground, consoleColor(TextColor::LightRed));
    }
}

// A directory that lies about the picture's lump: F4 reads what the file
// holds of it, and a lump that starts past the end is one cut short.
TEST_F(WadPictureScreen, APictureLumpPastTheFilesEndIsSaidToBeCutShort) {
    std::vector<uint8_t> wad = buildWad({{"PLAYPAL", palette(RED, BLUE)}, {"TITLEPIC", twoColourTitle()}});
    uint32_t directory = wad[8] | wad[9] << 8 | wad[10] << 16 | static_cast<uint32_t>(wad[11]) << 24;
    std::vector<uint8_t> startsPast = wad, runsPast = wad;
    size_t titleEntry = directory + 16; // the second entry: its position, then its size
    // The position becomes 0xF0F0F0F0, far past the end, so not even the header of the picture can
    // be read.
    for (int i = 0; i < 4; ++i) startsPast[titleEntry + i] = 0xF0;
    // The size becomes 0x7F7F7F7F while the position stays right, so the bytes the file does hold
    // from there include the whole picture.
    for (int i = 4; i < 8; ++i) runsPast[titleEntry + i] = 0x7F;
    tree.writeFile("c/wads/PICS.WAD", startsPast);
    run({F4});
    EXPECT_NE(pictureRowText(13).find("TITLEPIC cannot be shown: its header is cut short"), std::string::npos)
        << pictureRowText(13);
    tree.writeFile("c/wads/PICS.WAD", runsPast);
    run({F4});
    EXPECT_EQ(screenText(1, 1, 27), "TITLEPIC  320 x 200 pixels ");
    EXPECT_TRUE(cellShowsOnly(pictureCell(10, 20), rgbColor(RED))) << testing::PrintToString(pictureCell(10, 20));
}

TEST_F(WadPictureScreen, AFileWithoutPicturesSaysSoAndF4WorksOnTheLevelScreen) {
    writeWad({{"MAP01", {}}});
    run({F4});
    EXPECT_NE(pictureRowText(13).find("PICS.WAD has no full-screen pictures"), std::string::npos);
    writeWad({{"PLAYPAL", palette(RED, BLUE)}, {"TITLEPIC", twoColourTitle()}});
    // F3 opens the level screen first. F4 must work on top of it, and Esc must lead back to that
    // screen, whose first row begins with F3, and not to the file list.
    run({F3, F4});
    EXPECT_EQ(screenText(1, 1, 8), "TITLEPIC");
    run({F3, F4, ESC});
    EXPECT_FALSE(pictureShown());
    EXPECT_EQ(screenText(1, 1, 2), "F3");
}

// On a terminal of 24 rows the title row stays and the last row gives way,
// as on the other screens that name their file on row 1.
TEST_F(WadPictureScreen, OnTwentyFourRowsTheTitleRowStays) {
    writeWad({{"PLAYPAL", palette(RED, BLUE)}, {"TITLEPIC", twoColourTitle()}});
    resetTestRun();
    // The row count is set after the reset, which run() leaves no room for.
    setTestTerminalRows(24);
    setScript({F4});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(rowHiddenOnShortTerminal(), SCREEN_ROWS);
    resetTestRun();
    setTestTerminalRows(24);
    // The second F4 closes the picture. The file list needs its last row, so the hidden row must
    // go back to being the first.
    setScript({F4, F4});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(rowHiddenOnShortTerminal(), 1);
}

TEST(PictureCells, APictureIsFittedWithItsProportionsKept) {
    PixelImage wide;
    // At 80 columns the height comes to 80 * 10 / 1000 / 2 = 0.4 rows, and a size of 0 would show
    // nothing, so 1 is the least. The tall picture meets the same limit in its width: 24 rows call
    // for 0.12 columns.
    wide.width = 1000, wide.height = 10;
    PixelImage tall;
    tall.width = 10, tall.height = 4000;
    PixelImage screen;
    // Pixels 1.2 times as high as wide make 320 x 200 count as 320 x 240, or 4:3. In cells twice
    // as high as wide, 24 rows equal 48 column widths, and 48 * 4 / 3 = 64 columns.
    screen.width = 320, screen.height = 200, screen.pixelAspect = 1.2;
    PictureTarget target;
    EXPECT_EQ(fittedCellSize(wide, target).columns, 80);
    EXPECT_EQ(fittedCellSize(wide, target).rows, 1);
    EXPECT_EQ(fittedCellSize(tall, target).rows, 24);
    EXPECT_EQ(fittedCellSize(tall, target).columns, 1);
    EXPECT_EQ(fittedCellSize(screen, target).columns, 64);
    // Cells of 10 x 20 pixels have the same 1:2 shape as assumed without a known cell size, so the
    // picture still fills 24 rows.
    target.graphics.cellWidth = 10, target.graphics.cellHeight = 20;
    EXPECT_EQ(fittedCellSize(screen, target).rows, 24);
}

} // namespace
