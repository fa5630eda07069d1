// The map and picture screens with the real binary: what is drawn past
// ncurses reaches the terminal, and is gone again once the screen ends.
#include "pty_terminal.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <gtest/gtest.h>

namespace {

constexpr int LIGHT_RED = 9;
// In xterm's 6x6x6 colour cube, which starts at 16, full red without green or blue is 16 + 36 * 5
// = 196.
constexpr int PALETTE_RED = 196; // pure red among the 256 colours

// WAD numbers are little-endian: 256 becomes 00 01, and 0xFFFF becomes FF FF.
void putWord(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

std::vector<WadLump> squareRoomWithATitlePicture() {
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    std::vector<uint8_t> vertices, lines;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, 256}, {256, 256}, {256, 0}}) {
        putWord(vertices, x);
        putWord(vertices, y);
    }
    // Each line runs from corner i to the next, and the modulo closes the square with 3 to 0. The
    // last word, 0xFFFF, means no second side, so all four are solid walls.
    for (int i = 0; i < 4; ++i)
        for (int word : {i, (i + 1) % 4, 1, 0, 0, 0, 0xFFFF}) putWord(lines, word);
    for (WadLump& lump : lumps) {
        if (lump.name == "VERTEXES") lump.data = vertices;
        if (lump.name == "LINEDEFS") lump.data = lines;
    }
    // A 32x20 title picture all of colour 1, pure red in the palette.
    std::vector<uint8_t> palette(768, 0), picture;
    // Three bytes per colour, so byte 3 is the red part of colour 1.
    palette[3] = 0xFF;
    for (int word : {32, 20, 0, 0}) putWord(picture, word);
    size_t offsets = picture.size();
    // The column offsets are filled in as the columns are appended. With 8 header bytes and 128 of
    // offsets, column 0 starts at 136. Each column takes 25 bytes, so the last starts at 911 and
    // needs the second offset byte; the upper two stay zero.
    picture.resize(offsets + 4 * 32);
    for (int x = 0; x < 32; ++x) {
        picture[offsets + 4 * x] = static_cast<uint8_t>(picture.size());
        picture[offsets + 4 * x + 1] = static_cast<uint8_t>(picture.size() >> 8);
        // A column is one post: top row 0, 20 pixels, a padding byte on either side of them, then
        // 0xFF as the end mark.
        for (uint8_t byte : {0, 20, 0}) picture.push_back(byte);
        picture.insert(picture.end(), 20, 1);
        for (uint8_t byte : {0, 0xFF}) picture.push_back(byte);
    }
    lumps.push_back({"PLAYPAL", palette});
    lumps.push_back({"TITLEPIC", picture});
    return lumps;
}

class RealPictures : public testing::Test {
  protected:
    // Declared before pty, so that the program is killed before its directory tree is destroyed.
    TempTree tree;
    std::unique_ptr<PtyTerminal> pty;
    void SetUp() override {
        tree.writeFile("c/wads/ROOM.WAD", buildWad(squareRoomWithATitlePicture()));
        pty = std::make_unique<PtyTerminal>(
            25, 80, tree.path("c/wads"),
            std::vector<std::pair<std::string, std::string>>{{"KERDAL_DRIVES", "C=" + tree.path("c")}},
            std::vector<std::string>{KERDAL_BINARY});
        ASSERT_TRUE(pty->waitForText(3, 1, "ROOM"));
    }
};

TEST_F(RealPictures, TheMapIsDrawnInBrailleAndGoesWithEsc) {
    pty->send("\033OR"); // F3
    ASSERT_TRUE(pty->waitForText(1, 1, "F3"));
    pty->send(" ");
    // This pattern has the whole left side and the upper right dot set: the corner where the left
    // and top walls meet. The one awaited at column 64 is a full right side, the right wall.
    ASSERT_TRUE(pty->waitForText(2, 17, "\u284F"));
    EXPECT_EQ(pty->cell(2, 17).foreground, LIGHT_RED);
    // The map may reach the terminal in more than one read.
    EXPECT_TRUE(pty->waitForText(10, 64, "\u28B8")) << pty->text(10, 64, 1);
    pty->send("\033");
    ASSERT_TRUE(pty->waitForText(1, 1, "F3"));
    ASSERT_TRUE(pty->waitForText(2, 17, " "));
    EXPECT_TRUE(pty->waitForText(10, 64, " ")) << pty->text(10, 64, 1);
}

TEST_F(RealPictures, F4ShowsTheTitlePictureInTheTerminalsColoursAndF4EndsIt) {
    pty->send("\033OS"); // F4
    ASSERT_TRUE(pty->waitForText(1, 1, "TITLEPIC  32 x 20 pixels"));
    // The heading can arrive before the picture, so give the rest a moment to come in.
    pty->pump(200);
    TerminalCell middle = pty->cell(13, 40);
    EXPECT_TRUE(middle.background == PALETTE_RED || middle.foreground == PALETTE_RED)
        << middle.text << " " << middle.foreground << " " << middle.background;
    pty->send("\033OS");
    ASSERT_TRUE(pty->waitForText(3, 1, "ROOM"));
    pty->pump(200);
    EXPECT_NE(pty->cell(13, 40).background, PALETTE_RED);
}

} // namespace
