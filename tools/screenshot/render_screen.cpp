// Renders Kerdal's screen to an SVG picture with the 16 DOS colours: the
// real program on the test console, in the demo directory, with the DOOM 2
// megawad highlighted; with --map, the map of the second level of the
// first file of the directory.
// Usage: kerdal_screenshot [--map] DIRECTORY > screen.svg
#include "kerdal_harness.h"
#include "platform/console/picture_layer.h"
#include "platform/text/cp437.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int CELL_WIDTH = 9;
constexpr int CELL_HEIGHT = 18;
constexpr int BASELINE = 14;
constexpr const char* DOS_PALETTE[TEXT_COLOR_COUNT] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

struct ShownCell {
    char32_t character;
    TextColor color;
    bool operator==(const ShownCell&) const = default;
};

// What the terminal shows: a picture's cells over the screen's where one stands.
ShownCell shownCell(int row, int column) {
    if (pictureShown() && row >= PICTURE_FIRST_ROW) {
        const PictureCell& cell = pictureCell(row, column);
        return {cell.character, static_cast<TextColor>(cell.foreground.value & 0xF)};
    }
    return {cp437ToUnicode(screenCell(row, column).character), screenCell(row, column).color};
}

std::string xmlCharacter(char32_t character) {
    if (character == '<') return "&lt;";
    if (character == '>') return "&gt;";
    if (character == '&') return "&amp;";
    return utf8Of(character);
}

// One text element for each run of cells of one colour.
void printRow(int row) {
    for (int column = 1; column <= SCREEN_COLUMNS;) {
        TextColor color = shownCell(row, column).color;
        int start = column;
        std::string text;
        for (; column <= SCREEN_COLUMNS && shownCell(row, column).color == color; ++column)
            text += xmlCharacter(shownCell(row, column).character);
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        std::printf("<text x=\"%d\" y=\"%d\" fill=\"%s\" textLength=\"%d\">%s</text>\n", (start - 1) * CELL_WIDTH,
                    (row - 1) * CELL_HEIGHT + BASELINE, DOS_PALETTE[colorNumber(color)], (column - start) * CELL_WIDTH,
                    text.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    bool map = argc == 3 && std::string(argv[1]) == "--map";
    if (argc != 2 && !map) {
        std::fprintf(stderr, "usage: kerdal_screenshot [--map] DIRECTORY\n");
        return 2;
    }
    std::filesystem::path demo = std::filesystem::absolute(argv[argc - 1]);
    startDosAt("C=" + demo.parent_path().string(), demo.string());
    if (map) runKerdalWith({extendedKey(SCAN_F3), extendedKey(SCAN_DOWN), key(' ')});
    else runKerdalWith({extendedKey(SCAN_DOWN), extendedKey(SCAN_DOWN)});
    int width = SCREEN_COLUMNS * CELL_WIDTH;
    int height = SCREEN_ROWS * CELL_HEIGHT;
    std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n", width,
                height, width, height);
    std::printf("<rect width=\"%d\" height=\"%d\" fill=\"#000000\"/>\n", width, height);
    std::printf("<g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', monospace\" font-size=\"15\" "
                "xml:space=\"preserve\">\n");
    for (int row = 1; row <= SCREEN_ROWS; ++row) printRow(row);
    std::printf("</g>\n</svg>\n");
    return 0;
}
