// Space on the level screen: the map of the level in Braille dots, in the
// automap's colours, from the lines of each map format.
#include "kerdal_harness.h"
#include "levelmap/level_geometry.h"
#include "levelmap/map_raster.h"
#include "analysis/wad_walk.h"
#include "pictures/wad_pictures.h"
#include "platform/console/picture_layer.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include "real_wads.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

const ScriptStep F3 = extendedKey(SCAN_F3);
const ScriptStep SPACE = key(' ');
const ScriptStep ESC = key(KEY_ESC_CODE);
const ScriptStep RIGHT = extendedKey(SCAN_RIGHT);

// WAD numbers are 16-bit little-endian: the low byte goes first, and bits above the sixteenth are
// dropped. So 256 becomes 00 01, -1 becomes FF FF, and 0xFFFF passes through unchanged as the mark
// for no sidedef.
void putWord(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// One linedef before it is packed. With only from and to given it is one-sided: its front uses
// sidedef 0, and a back of 0xFFFF means there is no sidedef behind it.
struct Line {
    int from, to;
    int flags = 1;
    int front = 0;
    int back = 0xFFFF;
};

// A vertex record is two words, x then y, so the index of a point in the list is the number a
// linedef refers to it by.
std::vector<uint8_t> vertexes(const std::vector<std::pair<int, int>>& points) {
    std::vector<uint8_t> bytes;
    for (auto [x, y] : points) {
        putWord(bytes, x);
        putWord(bytes, y);
    }
    return bytes;
}

// Packs Doom's 14-byte linedef, seven words each. Indices are not checked against the vertices or
// sidedefs, which lets the tests write lines that point past them.
std::vector<uint8_t> linedefs(const std::vector<Line>& lines) {
    std::vector<uint8_t> bytes;
    for (const Line& line : lines) {
        // The two zeros between the flags and the sides are the special and the tag. They have to
        // stay, or front and back would be read from the wrong offsets.
        for (int word : {line.from, line.to, line.flags, 0, 0, line.front, line.back}) putWord(bytes, word);
    }
    return bytes;
}

// Sidedefs facing the sectors given, one each.
std::vector<uint8_t> sidedefs(const std::vector<int>& sectors) {
    std::vector<uint8_t> bytes;
    for (int sector : sectors) {
        // A sidedef is 30 bytes: two offsets and three 8-byte texture names, zeroed here as 28
        // bytes, and then the sector number in the last word.
        bytes.resize(bytes.size() + 28, 0);
        putWord(bytes, sector);
    }
    return bytes;
}

// Packs 26-byte sectors: the floor and ceiling heights, then 22 zero bytes for the textures,
// light, special and tag.
std::vector<uint8_t> sectors(const std::vector<std::pair<int, int>>& heights) {
    std::vector<uint8_t> bytes;
    for (auto [floor, ceiling] : heights) {
        putWord(bytes, floor);
        putWord(bytes, ceiling);
        bytes.resize(bytes.size() + 22, 0);
    }
    return bytes;
}

// Fills in a lump that levelLumps has already made; a name not in the list changes nothing. The
// data is moved into the first match, so call this on the lumps of a single level, before
// appendLumps puts several levels with the same lump names in one list.
void setLump(std::vector<WadLump>& lumps, const std::string& name, std::vector<uint8_t> data) {
    for (WadLump& lump : lumps)
        if (lump.name == name) lump.data = std::move(data);
}

// The corners run clockwise from the origin. A linedef's front is on its right, so the walls drawn
// from corner to corner face into the room.
const std::vector<std::pair<int, int>> SQUARE{{0, 0}, {0, 256}, {256, 256}, {256, 0}};
const std::vector<Line> SQUARE_WALLS{{0, 1}, {1, 2}, {2, 3}, {3, 0}};

// A complete Doom-format level with one sector and one sidedef. Lines passed in may still name
// sidedef 1 or a vertex above 3; those references then lead nowhere, and some tests rely on that.
std::vector<WadLump> squareRoom(const std::string& marker, std::vector<Line> lines = SQUARE_WALLS) {
    std::vector<WadLump> lumps = levelLumps(marker, {});
    std::vector<uint8_t> things;
    // A thing is five words: x, y, angle, type and flags. The position (128, 128) is what puts the
    // start marker at the centre of the drawn square.
    for (int word : {128, 128, 90, int{THING_PLAYER1}, 7}) putWord(things, word); // in the middle
    setLump(lumps, "THINGS", things);
    setLump(lumps, "VERTEXES", vertexes(SQUARE));
    setLump(lumps, "LINEDEFS", linedefs(lines));
    setLump(lumps, "SIDEDEFS", sidedefs({0}));
    setLump(lumps, "SECTORS", sectors({{0, 128}}));
    return lumps;
}

// Reads the picture layer, not the text screen that screenText reads. Rows and columns count from
// 1 and the last column is included, whereas an index into the returned string counts from 0.
std::u32string pictureRowText(int row, int from = 1, int to = SCREEN_COLUMNS) {
    std::u32string text;
    for (int column = from; column <= to; ++column) text += pictureCell(row, column).character;
    return text;
}

// The square of 256 units fills the 96 dot rows of rows 2 to 25; its 96
// dot columns are centred in the 160: the left wall on dot column 32
// (screen column 17, left dots), the right one on 127 (column 64, right dots).
std::u32string squareRow(int row) {
    // The low byte of a Braille character is its dot mask. 0x47 is the four dots of the left
    // column, 0xB8 the four of the right, and 0x2800 has no dots.
    char32_t left = 0x2847, middle = 0x2800, right = 0x28B8;
    // The top wall adds the upper dots: 0x47 with 0x08 gives 0x4F, 0xB8 with 0x01 gives 0xB9, and
    // between the corners both upper dots give 0x09.
    if (row == 2) left = 0x284F, middle = 0x2809, right = 0x28B9;
    // The bottom wall does the same with the lowest dots, 0x40 on the left and 0x80 on the right:
    // 0x47 becomes 0xC7, 0xB8 becomes 0xF8, and between them stands 0xC0.
    if (row == 25) left = 0x28C7, middle = 0x28C0, right = 0x28F8;
    std::u32string text(16, U' ');
    text += left;
    // A cell without dots is expected as a plain space, not as the empty Braille character. The
    // row adds up to 16 + 1 + 46 + 1 + 16 = 80 columns.
    text += std::u32string(46, middle == 0x2800 ? U' ' : middle);
    text += right;
    return text + std::u32string(16, U' ');
}

class LevelMapScreen : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        std::vector<WadLump> lumps = squareRoom("MAP01");
        // The fifth line runs from corner 0 to corner 2 and names sidedef 1 as its back, though
        // squareRoom writes only sidedef 0.
        appendLumps(lumps, squareRoom("MAP02", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2, 4, 0, 1}}));
        lumps.push_back({"UMAPINFO", {}});
        writeWad(lumps);
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
    }
    // Writes to the same path each time, so a test can replace the level from SetUp by calling
    // this before run.
    void writeWad(const std::vector<WadLump>& lumps) { tree.writeFile("c/wads/ROOM.WAD", buildWad(lumps)); }
    // Each script begins at the file list again, which is why the scripts repeat F3 and SPACE. The
    // screen and picture are checked after the script has ended.
    void run(const std::vector<ScriptStep>& script) {
        resetTestRun();
        setScript(script);
        runUntilEnd([] { runKerdal(testState()); });
    }
};

TEST_F(LevelMapScreen, ASquareRoomIsFourRedWallsInBrailleWithTheStartMarked) {
    run({F3, SPACE});
    ASSERT_TRUE(pictureShown());
    EXPECT_EQ(screenText(1, 1, 34), "MAP01  doom  256 x 256 map units  ");
    // The start in the room's middle: dot (80, 48) and its four neighbours.
    std::vector<std::u32string> expected;
    for (int row = 2; row <= 25; ++row) expected.push_back(squareRow(row));
    // Dot (80, 48) lies in the cell at index 40 of screen row 14, as its upper left dot. The
    // neighbour above falls into row 13 as the lowest left dot, 0x40; the one to the left is the
    // upper right dot of index 39, 0x08. The cell itself holds the centre, right and lower dots:
    // 0x01 + 0x08 + 0x02 = 0x0B.
    expected[13 - 2][40] = 0x2840;
    expected[14 - 2][39] = 0x2808;
    expected[14 - 2][40] = 0x280B;
    for (int row = 2; row <= 25; ++row) ASSERT_EQ(pictureRowText(row), expected[row - 2]) << "row " << row;
    for (int row = 2; row <= 25; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            // The same three cells as above, one higher in number because columns count from 1.
            bool start = (row == 13 && column == 41) || (row == 14 && (column == 40 || column == 41));
            if (pictureCell(row, column).character == U' ') continue;
            EXPECT_EQ(pictureCell(row, column).foreground, consoleColor(start ? TextColor::White : TextColor::LightRed))
                << row << "," << column;
        }
}

TEST_F(LevelMapScreen, RightShowsTheNextMapAndEscPutsTheLevelScreenBack) {
    run({F3});
    // The level screen as it looks before any map is opened. It is copied now because the later
    // runs draw over it.
    ScreenSnapshot levelScreen = takeScreenSnapshot();
    run({F3, SPACE, RIGHT});
    EXPECT_EQ(screenText(1, 1, 5), "MAP02");
    EXPECT_EQ(screenText(1, 56, 25), "2/2  Left Right  Esc back");
    // The diagonal is two-sided, its back side's sector unknown: a passage in dark grey.
    EXPECT_EQ(pictureCell(5, 58).foreground, consoleColor(TextColor::DarkGrey));
    // Row 5 covers dot rows 12 to 15. The diagonal climbs from bottom left to top right and
    // crosses them at dot columns 115 down to 112, so column 58, which holds dots 114 and 115, has
    // a piece of it.
    EXPECT_NE(pictureCell(5, 58).character, U' ');
    run({F3, SPACE, RIGHT, ESC});
    EXPECT_FALSE(pictureShown());
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const Cell& was = levelScreen.cells[row - 1][column - 1];
            ASSERT_EQ(screenCell(row, column).character, was.character) << row << "," << column;
            ASSERT_EQ(screenCell(row, column).color, was.color) << row << "," << column;
        }
}

TEST_F(LevelMapScreen, AUdmfLevelIsDrawnFromItsVertexAndLinedefBlocks) {
    std::string text = "namespace = \"zdoom\";\n";
    // x is written with a decimal point and y without, so both spellings of a number have to be
    // read.
    for (auto [x, y] : SQUARE) text += "vertex { x = " + std::to_string(x) + ".0; y = " + std::to_string(y) + "; }\n";
    for (const Line& line : SQUARE_WALLS)
        text += "linedef { v1 = " + std::to_string(line.from) + "; v2 = " + std::to_string(line.to) + "; sidefront = 0; }\n";
    // No heightfloor is given and no thing is written. Without a player start there is no marker,
    // so the rows below are compared with the bare square.
    text += "sidedef { sector = 0; }\nsector { heightceiling = 128; }\n";
    writeWad({{"MAP01", {}}, {"TEXTMAP", std::vector<uint8_t>(text.begin(), text.end())}, {"ENDMAP", {}}});
    run({F3, SPACE});
    EXPECT_EQ(screenText(1, 1, 32), "MAP01  udmf  256 x 256 map units");
    for (int row = 2; row <= 25; ++row) ASSERT_EQ(pictureRowText(row), squareRow(row)) << "row " << row;
    EXPECT_EQ(pictureCell(2, 40).foreground, consoleColor(TextColor::LightRed));
}

TEST_F(LevelMapScreen, WithoutUtf8TheLinesAreAsciiStrokesInTheSameColours) {
    resetTestRun();
    // The terminal has to be set between the reset and the script. run() does both in one call and
    // leaves no room for it, so its steps are written out here.
    setTestTerminalPictures(false, ColorDepth::Sixteen, TerminalGraphics{});
    setScript({F3, SPACE});
    runUntilEnd([] { runKerdal(testState()); });
    EXPECT_EQ(pictureRowText(2, 18, 21), U"----");
    EXPECT_EQ(pictureRowText(10, 17, 17), U"|");
    EXPECT_EQ(pictureRowText(14, 41, 41), U"@");
    EXPECT_EQ(pictureCell(10, 17).foreground, consoleColor(TextColor::LightRed));
}

TEST_F(LevelMapScreen, ALevelThatCannotBeDrawnWholeSaysWhatIsMissing) {
    // The last wall ends at vertex 9 where only 0 to 3 exist. That line alone is left out and
    // counted, while the other three are still drawn.
    std::vector<WadLump> lumps = squareRoom("MAP01", {{0, 1}, {1, 2}, {2, 3}, {3, 9}});
    appendLumps(lumps, squareRoom("MAP02", {}));
    std::vector<WadLump> noVertices = squareRoom("MAP03");
    // Emptied before it is appended, while the list still holds a single VERTEXES lump.
    setLump(noVertices, "VERTEXES", {});
    appendLumps(lumps, noVertices);
    writeWad(lumps);
    run({F3, SPACE});
    // The header up to the map units takes 34 columns for a 256 x 256 level, so the reason starts
    // at column 35. MAP02 keeps its vertices and therefore its size, which puts its reason at the
    // same column.
    EXPECT_EQ(screenText(1, 35, 31), "1 line points past the vertices");
    EXPECT_EQ(colorAt(1, 35), TextColor::LightRed);
    EXPECT_EQ(pictureRowText(10, 17, 17), U"\x2847"); // the left wall stands
    run({F3, SPACE, RIGHT});
    EXPECT_EQ(screenText(1, 35, 8), "no lines");
    run({F3, SPACE, RIGHT, RIGHT});
    // Two reasons are joined by a comma here: with no vertices, the four lines also point past
    // them. The size falls to 0 x 0, which moves the text left, and the comparison stops at 46
    // characters, within the second reason.
    EXPECT_EQ(screenText(1, 1, 46), "MAP03  doom  0 x 0 map units  no vertices, 4 l");
}

// The automap's colours, from the lines' sides, sectors and flags.
TEST(LevelGeometry, LinesTakeTheirKindFromTheirSidesSectorsAndFlags) {
    // Each case is one line between two vertices. The heights are those of sector 0, in front, and
    // sector 1, behind. The secret case has differing floors and still expects a wall, so the flag
    // must win over the heights.
    struct Case {
        const char* what;
        Line line;
        std::vector<std::pair<int, int>> heights;
        int kind; // -1: left out
    } cases[] = {
        {"one side", {0, 1}, {{0, 128}}, static_cast<int>(MapLineKind::Wall)},
        {"two sides, floors differ", {0, 1, 4, 0, 1}, {{0, 128}, {24, 128}}, static_cast<int>(MapLineKind::FloorStep)},
        {"two sides, ceilings differ", {0, 1, 4, 0, 1}, {{0, 128}, {0, 96}}, static_cast<int>(MapLineKind::CeilingStep)},
        {"two sides, alike", {0, 1, 4, 0, 1}, {{0, 128}, {0, 128}}, static_cast<int>(MapLineKind::Passage)},
        {"secret", {0, 1, 4 | 0x20, 0, 1}, {{0, 128}, {24, 128}}, static_cast<int>(MapLineKind::Wall)},
        {"never drawn", {0, 1, 0x80}, {{0, 128}}, -1},
    };
    for (const Case& c : cases) {
        // Sidedef 0 faces sector 0 and sidedef 1 faces sector 1, so a line with front 0 and back 1
        // compares the two height pairs of its case.
        std::vector<uint8_t> vertices = vertexes({{0, 0}, {64, 0}}), lines = linedefs({c.line}), sides = sidedefs({0, 1}),
                             sectorBytes = sectors(c.heights);
        // A string_view copies nothing. The byte vectors are named variables so that they outlive
        // the call that reads them.
        auto view = [](const std::vector<uint8_t>& bytes) { return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()); };
        LevelGeometry geometry = geometryOfBinaryLevel(MapFormat::Doom, {{}, view(lines), view(sides), view(vertices), view(sectorBytes)});
        if (c.kind < 0) {
            EXPECT_TRUE(geometry.lines.empty()) << c.what;
            EXPECT_EQ(geometry.missing, "every line is flagged never to be drawn");
            continue;
        }
        ASSERT_EQ(geometry.lines.size(), 1u) << c.what;
        EXPECT_EQ(static_cast<int>(geometry.lines[0].kind), c.kind) << c.what;
    }
}

TEST(LevelGeometry, HexenLinesAndThingsHaveTheirOwnRecords) {
    std::vector<uint8_t> lines;
    // A Hexen linedef is 16 bytes: three words for the ends and flags, six single bytes for the
    // special and its five arguments, then the two sides. Read as a 14-byte Doom record, its sides
    // would be taken from the wrong place.
    for (int word : {0, 1, 0}) putWord(lines, word);
    lines.resize(lines.size() + 6, 0); // special and arguments
    putWord(lines, 0);
    putWord(lines, 0xFFFF);
    std::vector<uint8_t> things(20, 0);
    // A Hexen thing is 20 bytes and starts with an id word, so x is at byte 2, y at 4 and the type
    // at 10. The values fit in the low byte of each word.
    things[2] = 32, things[4] = 16, things[10] = 1;
    std::vector<uint8_t> vertices = vertexes({{0, 0}, {64, 0}});
    auto view = [](const std::vector<uint8_t>& bytes) { return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()); };
    // Sidedefs and sectors are left empty: a line whose back is 0xFFFF is a wall without looking
    // at either.
    LevelGeometry geometry = geometryOfBinaryLevel(MapFormat::Hexen, {view(things), view(lines), {}, view(vertices), {}});
    ASSERT_EQ(geometry.lines.size(), 1u);
    EXPECT_EQ(geometry.lines[0].to, 1u);
    EXPECT_EQ(geometry.lines[0].kind, MapLineKind::Wall);
    ASSERT_TRUE(geometry.hasPlayerStart);
    EXPECT_EQ(geometry.playerStart.x, 32);
    EXPECT_EQ(geometry.playerStart.y, 16);
}

// A level larger than the pieces its lumps are read in: read from its file,
// it is the level its lumps make whole, line for line.
TEST(LevelGeometry, ALevelReadInPiecesIsTheLevelReadWhole) {
    std::vector<std::pair<int, int>> points, heights;
    std::vector<Line> lines;
    std::vector<int> sideSectors;
    // A grid of 97 vertices to a row, 16 units apart: vertex 100 is at (48, 16).
    for (int i = 0; i < 3000; ++i) points.push_back({i % 97 * 16, i / 97 * 16});
    for (int i = 0; i < 500; ++i) heights.push_back({i % 3 * 8, 128 + i % 5 * 8});
    for (int i = 0; i < 7000; ++i) {
        sideSectors.push_back(i * 7 % 500);
        int flags = i % 11 == 0 ? 0x80 : i % 13 == 0 ? 0x20 : 1;
        constexpr int BACK_STEP[] = {1, 3, 15}; // sectors 7, 21 and 105 on: another floor, ceiling, neither
        int back = i % 4 == 0 ? 0xFFFF : (i + BACK_STEP[i % 3]) % 7000;
        lines.push_back({i % 3000, (i * 31 + 5) % (i % 17 == 0 ? 3100 : 3000), flags, i, back});
    }
    std::vector<uint8_t> things;
    for (int i = 0; i < 40; ++i)
        for (int word : {i * 16, 32, 90, i % 10 == 0 ? int{THING_PLAYER1} : 3001, 7}) putWord(things, word);
    std::vector<WadLump> lumps = levelLumps("MAP01", {});
    setLump(lumps, "THINGS", things);
    setLump(lumps, "VERTEXES", vertexes(points));
    setLump(lumps, "LINEDEFS", linedefs(lines));
    setLump(lumps, "SIDEDEFS", sidedefs(sideSectors));
    setLump(lumps, "SECTORS", sectors(heights));
    // Holds up the premise of the test: 7000 lines of 14 bytes are 98000 bytes, above the 65536
    // required.
    ASSERT_GT(linedefs(lines).size(), 64u * 1024);
    TempTree tree;
    tree.writeFile("c/BIG.WAD", buildWad(lumps));
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    WadAnalysis analysis = analyseHostFile(tree.path("c/BIG.WAD"));
    ASSERT_EQ(analysis.maps.size(), 1u);
    LevelGeometry read = readLevelGeometry(tree.path("c/BIG.WAD"), analysis.maps[0]);

    auto view = [](const std::vector<uint8_t>& bytes) { return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()); };
    // Packed again into named vectors, since the views passed below only point at the bytes.
    std::vector<uint8_t> lineBytes = linedefs(lines), sideBytes = sidedefs(sideSectors), vertexBytes = vertexes(points),
                         sectorBytes = sectors(heights);
    LevelGeometry whole =
        geometryOfBinaryLevel(MapFormat::Doom, {view(things), view(lineBytes), view(sideBytes), view(vertexBytes), view(sectorBytes)});
    // Stops the test when the counts differ, because the loop indexes both lists by the same
    // number.
    ASSERT_EQ(read.lines.size(), whole.lines.size());
    // Keeps two nearly empty results from passing as equal. Of the 7000 lines, 637 are flagged
    // never to be drawn, and a few more point past the vertices.
    EXPECT_GT(whole.lines.size(), 5000u);
    for (size_t i = 0; i < whole.lines.size(); ++i) {
        EXPECT_EQ(read.lines[i].from, whole.lines[i].from) << i;
        EXPECT_EQ(read.lines[i].to, whole.lines[i].to) << i;
        EXPECT_EQ(read.lines[i].kind, whole.lines[i].kind) << i;
    }
    // Each kind has to occur at least once, or the comparison of kinds above would prove little.
    for (MapLineKind kind : {MapLineKind::Wall, MapLineKind::FloorStep, MapLineKind::CeilingStep, MapLineKind::Passage})
        EXPECT_TRUE(std::any_of(read.lines.begin(), read.lines.end(), [&](const MapLine& line) { return line.kind == kind; }));
    EXPECT_EQ(read.vertices.size(), 3000u);
    EXPECT_EQ(read.linesNeverDrawn, whole.linesNeverDrawn);
    EXPECT_GT(read.linesPastVertices, 0u);
    EXPECT_EQ(read.linesPastVertices, whole.linesPastVertices);
    EXPECT_EQ(read.missing, whole.missing);
    ASSERT_TRUE(read.hasPlayerStart);
    EXPECT_EQ(read.playerStart.x, 30 * 16); // the last player 1 start
}

// A port reads coordinates as 16.16 fixed point: nan, inf and numbers past
// it are put at the edge and said, and the map draws in bounded time.
TEST(LevelGeometry, CoordinatesNoPortHoldsArePutAtTheEdgeAndSaid) {
    LevelGeometry geometry = geometryOfUdmfLevel("vertex { x = nan; y = 0; } vertex { x = 1e308; y = -inf; }\n"
                                                 "vertex { x = 10; y = 1e-300; }\n"
                                                 "linedef { v1 = 0; v2 = 1; sidefront = 0; }\n"
                                                 "linedef { v1 = 1; v2 = 2; sidefront = 0; }\n"
                                                 "thing { type = 1; x = inf; y = nan; }\n");
    ASSERT_EQ(geometry.vertices.size(), 3u);
    EXPECT_EQ(geometry.vertices[0].x, 0);
    EXPECT_EQ(geometry.vertices[1].x, 32767);
    EXPECT_EQ(geometry.vertices[1].y, -32768);
    // The five are nan, 1e308 and -inf among the vertices and both coordinates of the thing.
    // 1e-300 is tiny but within range, so it is not counted.
    EXPECT_EQ(geometry.coordinatesClamped, 5u);
    EXPECT_EQ(geometry.missing, "5 coordinates beyond -32768..32767 put at the edge");
    MapRaster raster = rasteriseLevel(geometry, 80, 24);
    // After clamping, x runs from 0 to 32767 and y from -32768 to about 0, which gives the two
    // sizes.
    EXPECT_EQ(raster.unitsWide, 32767);
    EXPECT_EQ(raster.unitsHigh, 32768);
}

TEST(MapRaster, AnyRasterSizeAndAPointLikeMapStayInsideTheGrid) {
    LevelGeometry geometry;
    // These vertices are set directly, without the clamping a level reader does, so rasteriseLevel
    // itself meets the nan, the infinity and the far values. The first line has no length at all.
    geometry.vertices = {{5, 5}, {5, 5}, {-40000, 1e9}, {NAN, INFINITY}};
    geometry.lines = {{0, 1, MapLineKind::Wall}, {2, 3, MapLineKind::Wall}};
    for (auto [columns, rows] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {80, 24}, {-3, 7}}) {
        MapRaster raster = rasteriseLevel(geometry, columns, rows);
        // A negative size counts as zero: -3 by 7 must give no cells, where a plain product would
        // be -21.
        EXPECT_EQ(raster.cells.size(), static_cast<size_t>(std::max(columns, 0) * std::max(rows, 0)));
    }
}

} // namespace

namespace {

// Every level of the real WADs is drawn with every line inside the grid,
// and every full-screen picture decodes or says why not.
TEST(RealWads, EveryLevelMapAndPictureIsDrawnOrRefusedWithAReason) {
    if (std::string missing = realWadsMissing(); !missing.empty()) GTEST_SKIP() << missing;
    const std::string realWads = realWadsDirectory();
    size_t levels = 0, drawn = 0, pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(realWads)) {
        // The comparison is case-sensitive, so only names ending in capital .WAD are read.
        if (entry.path().extension() != ".WAD") continue;
        WadAnalysis analysis = analyseHostFile(entry.path().string());
        for (const LevelMap& level : wadDetailsOf(analysis).maps) {
            LevelGeometry geometry = readLevelGeometry(entry.path().string(), level);
            MapRaster raster = rasteriseLevel(geometry, SCREEN_COLUMNS, PICTURE_ROWS);
            ++levels;
            bool any = std::any_of(raster.cells.begin(), raster.cells.end(), [](const MapCell& cell) { return cell.dots != 0; });
            // Adds one for a level that has dots or gives a reason. A level with neither leaves
            // drawn behind levels, and the comparison after the loop fails.
            drawn += any || !geometry.missing.empty(); // an empty map says why

        }
        WadPictures found = readWadPictures(entry.path().string());
        for (size_t index = 0; index < found.pictures.size(); ++index) {
            // A WAD without a palette of its own is decoded in greys, so its pictures are tried as
            // well.
            Result<PixelImage> image = decodePicture(pictureBytes(found, index), found.hasPalette ? found.palette : greyRamp());
            EXPECT_TRUE(image.ok() || !image.failure.empty()) << entry.path() << " " << found.pictures[index].name;
            pictures += image.ok();
        }
    }
    // Guards against a folder with few or no WADs, where the loops would check next to nothing and
    // drawn would still equal levels.
    EXPECT_GT(levels, 400u);
    EXPECT_EQ(drawn, levels);
    (void)pictures; // none of them brings a full-screen picture today
}

// The IWADs' pictures, all in Doom's picture format, decode whole.
TEST(FreedoomPictures, EveryFullScreenPictureDecodes) {
    for (const char* iwad : {"/usr/share/games/doom/freedoom1.wad", "/usr/share/games/doom/freedoom2.wad"}) {
        // GTEST_SKIP leaves the whole test, so if the first IWAD is not there the second is not
        // tried.
        if (!std::filesystem::exists(iwad)) GTEST_SKIP() << iwad << " is not installed";
        WadPictures found = readWadPictures(iwad);
        ASSERT_TRUE(found.hasPalette);
        // Without a minimum, a reader that found no pictures would pass, because the loop below
        // would not run.
        EXPECT_GE(found.pictures.size(), 4u) << iwad;
        for (size_t index = 0; index < found.pictures.size(); ++index) {
            const std::string& name = found.pictures[index].name;
            Result<PixelImage> image = decodePicture(pictureBytes(found, index), found.palette);
            ASSERT_TRUE(image.ok()) << iwad << " " << name << ": " << image.failure;
            EXPECT_EQ(image->width, 320) << name;
            EXPECT_EQ(image->height, 200) << name;
        }
    }
}

} // namespace
