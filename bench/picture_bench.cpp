// The map of the largest real level and a title picture, each beside the
// least work that gives the same: lines drawn into a dot grid by a plain
// reader, and the picture decoded and converted by libchafa alone.
#include "analysis/lump_directory.h"
#include "analysis/wad_walk.h"
#include "kerdal_harness.h"
#include "levelmap/level_geometry.h"
#include "levelmap/map_raster.h"
#include "pictures/picture_cells.h"
#include "pictures/wad_pictures.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chafa.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr char LARGEST_LEVEL_WAD[] = KERDAL_SOURCE_DIR "/../shared/real-wads/R029.WAD";
constexpr char FREEDOOM2[] = "/usr/share/games/doom/freedoom2.wad";
// The grid is 160 by 96 dots. The calls to rasteriseLevel pass 160 / 2 = 80 and 96 / 4 = 24, which
// makes a cell 2 dots wide and 4 high.
constexpr int DOTS_WIDE = 160;
constexpr int DOTS_HIGH = 96;

// The bytes of the first lump of that name, with plain reads.
std::string lumpOfFile(const char* path, const char* wanted) {
    int descriptor = open(path, O_RDONLY);
    uint32_t header[3] = {};
    std::string bytes;
    // The 12 bytes are the magic word, the number of lumps in header[1] and the directory's offset
    // in header[2]. The numbers are stored little-endian and used as they lie in memory, so the
    // host must be little-endian too.
    if (pread(descriptor, header, 12, 0) == 12) {
        std::vector<char> directory(static_cast<size_t>(header[1]) * 16);
        if (pread(descriptor, directory.data(), directory.size(), header[2]) == static_cast<ssize_t>(directory.size()))
            for (size_t i = 0; i < header[1]; ++i) {
                // A directory entry is 16 bytes: position, size and a name of eight. strncmp stops
                // at a zero or after eight characters, so TITLEPIC, which fills the field and has
                // no terminator, still compares rightly.
                if (std::strncmp(&directory[i * 16 + 8], wanted, 8) != 0) continue;
                uint32_t position, size;
                std::memcpy(&position, &directory[i * 16], 4);
                std::memcpy(&size, &directory[i * 16 + 4], 4);
                bytes.resize(size);
                // A short read empties the string, so a caller gets the whole lump or nothing, as
                // it does when the name is not found.
                if (pread(descriptor, bytes.data(), size, position) != static_cast<ssize_t>(size)) bytes.clear();
                break;
            }
    }
    close(descriptor);
    return bytes;
}

// The analysis is done once before the loop, so the time covers only reading the geometry and
// drawing it.
void BM_MapOfLargestLevel(benchmark::State& state) {
    if (!std::filesystem::exists(LARGEST_LEVEL_WAD)) return state.SkipWithError("the real WADs are not at hand");
    resetTestRun();
    WadAnalysis analysis = analyseHostFile(LARGEST_LEVEL_WAD);
    if (analysis.maps.empty()) return state.SkipWithError("no level");
    for (auto _ : state) {
        LevelGeometry geometry = readLevelGeometry(LARGEST_LEVEL_WAD, analysis.maps[0]);
        benchmark::DoNotOptimize(rasteriseLevel(geometry, DOTS_WIDE / 2, DOTS_HIGH / 4));
    }
}

// The floor: the TEXTMAP read with plain reads, the x and y of each vertex
// block and the v1 and v2 of each linedef block taken with strtod and
// strtol, each line drawn into a grid of dots with Bresenham's steps.
void BM_DotGridOfLargestLevelAlone(benchmark::State& state) {
    if (!std::filesystem::exists(LARGEST_LEVEL_WAD)) return state.SkipWithError("the real WADs are not at hand");
    for (auto _ : state) {
        // The file is read again in each round, so the reading counts in the time.
        std::string text = lumpOfFile(LARGEST_LEVEL_WAD, "TEXTMAP");
        std::vector<double> xs, ys;
        std::vector<std::pair<long, long>> lines;
        // strpbrk jumps to the next letter that could begin either word. Other words are hit too:
        // lightlevel in a sector block stops it at each l and at the v, and each time the scan
        // moves on by one character.
        for (const char* at = text.c_str(); (at = std::strpbrk(at, "vl")) != nullptr;) {
            bool vertex = std::strncmp(at, "vertex", 6) == 0, linedef = std::strncmp(at, "linedef", 7) == 0;
            // The end stays null both when neither word begins here and when the block has no
            // closing brace, so one test below covers both.
            const char* end = vertex || linedef ? std::strchr(at, '}') : nullptr;
            if (end == nullptr) {
                ++at;
                continue;
            }
            double x = 0, y = 0;
            long v1 = -1, v2 = -1;
            // Each round of this loop takes one field: the key begins after the opening brace or
            // after the semicolon of the field before.
            for (const char* key = std::strchr(at, '{') + 1; key < end; key = std::strchr(key, ';') + 1) {
                while (*key == ' ' || *key == '\n' || *key == '\r' || *key == '\t') ++key;
                const char* value = std::strchr(key, '=') + 1;
                if (vertex && key[0] == 'x') x = std::strtod(value, nullptr);
                if (vertex && key[0] == 'y') y = std::strtod(value, nullptr);
                if (linedef && std::strncmp(key, "v1", 2) == 0) v1 = std::strtol(value, nullptr, 10);
                if (linedef && std::strncmp(key, "v2", 2) == 0) v2 = std::strtol(value, nullptr, 10);
                // After the last field the key lands on the closing brace, which matches none of
                // the four tests. The next semicolon then belongs to a later block or does not
                // exist, and the loop has to end before its step uses it.
                if (std::strchr(key, ';') == nullptr || std::strchr(key, ';') > end) break;
            }
            // A linedef names its vertices by their order in the text, so xs and ys grow together
            // and one number indexes both. A linedef without v1 or v2 keeps -1 there. Lines are
            // only collected here, since their vertices may come later in the text.
            if (vertex) xs.push_back(x), ys.push_back(y);
            else lines.push_back({v1, v2});
            // Going on from the brace keeps the v of v1 and v2 inside a linedef from being looked
            // at again.
            at = end;
        }
        // The limits start the wrong way round, so the first vertex replaces all four.
        double left = 1e18, right = -1e18, bottom = 1e18, top = -1e18;
        for (size_t i = 0; i < xs.size(); ++i)
            left = std::min(left, xs[i]), right = std::max(right, xs[i]), bottom = std::min(bottom, ys[i]), top = std::max(top, ys[i]);
        // One scale serves both axes to keep the level's proportions, and the smaller one makes
        // both fit. For a level 3180 wide and 950 high, 159 / 3180 = 0.05 and 95 / 950 = 0.1, so
        // 0.05 is used. The minus one puts the far edge on the last dot, 159, and not one past it.
        double scale = std::min((DOTS_WIDE - 1) / (right - left), (DOTS_HIGH - 1) / (top - bottom));
        std::vector<uint8_t> dots(DOTS_WIDE * DOTS_HIGH);
        for (auto [from, to] : lines) {
            // This drops lines that name no such vertex, the -1 of a missing field included,
            // before the numbers are used as indexes.
            if (from < 0 || to < 0 || static_cast<size_t>(from) >= xs.size() || static_cast<size_t>(to) >= xs.size()) continue;
            // A level's y grows upwards and the grid's rows grow downwards, hence the distance
            // from the top.
            long x0 = std::lround((xs[from] - left) * scale), ya = std::lround((top - ys[from]) * scale);
            long x1 = std::lround((xs[to] - left) * scale), yb = std::lround((top - ys[to]) * scale);
            // dy is kept negative so that one error term serves lines of every slope. From (0,0)
            // to (3,1), dx is 3, dy is -1 and the error starts at 2; the dots set are (0,0),
            // (1,0), (2,1) and (3,1).
            long dx = std::labs(x1 - x0), dy = -std::labs(yb - ya), sx = x0 < x1 ? 1 : -1, sy = ya < yb ? 1 : -1, error = dx + dy;
            for (;;) {
                dots[static_cast<size_t>(ya * DOTS_WIDE + x0)] = 1;
                if (x0 == x1 && ya == yb) break;
                // The doubled error is taken before either step, so both tests judge the same
                // value. When both hold, the step is diagonal.
                long twice = 2 * error;
                if (twice >= dy) error += dy, x0 += sx;
                if (twice <= dx) error += dx, ya += sy;
            }
        }
        benchmark::DoNotOptimize(dots.data());
    }
}

// The map of freedoom2's MAP12, a binary level of 10,884 lines.
void BM_MapOfFreedoom2Map12(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    resetTestRun();
    // Analysing the whole WAD and finding MAP12 in it stay outside the loop; the time is that of
    // one level's geometry and drawing.
    WadAnalysis analysis = analyseHostFile(FREEDOOM2);
    auto map12 = std::find_if(analysis.maps.begin(), analysis.maps.end(), [](const LevelMap& map) { return map.level == "MAP12"; });
    if (map12 == analysis.maps.end()) return state.SkipWithError("freedoom2.wad has no MAP12");
    for (auto _ : state) {
        LevelGeometry geometry = readLevelGeometry(FREEDOOM2, *map12);
        benchmark::DoNotOptimize(rasteriseLevel(geometry, DOTS_WIDE / 2, DOTS_HIGH / 4));
    }
}

// The floor: MAP12's lumps read with plain reads, each line classed as the
// automap does (one-sided, a floor step, a ceiling step, a passage) from
// its sidedefs' sectors, the player start found, each line drawn into a
// grid of dots keeping the strongest class.
void BM_ClassedDotGridOfMap12Alone(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    // memcpy reads the two bytes at any alignment. The value is signed, as coordinates and heights
    // are; callers cast it to uint16_t for indexes and flags, or a vertex number above 32767 would
    // come out negative.
    auto word = [](const std::string& lump, size_t at) {
        int16_t value;
        std::memcpy(&value, lump.data() + at, 2);
        return value;
    };
    for (auto _ : state) {
        int descriptor = open(FREEDOOM2, O_RDONLY);
        uint32_t header[3] = {};
        if (pread(descriptor, header, 12, 0) != 12) break;
        std::vector<char> directory(static_cast<size_t>(header[1]) * 16);
        if (pread(descriptor, directory.data(), directory.size(), header[2]) != static_cast<ssize_t>(directory.size())) break;
        // The order of these names is the order of lumps[0] to lumps[4], which the references
        // below rely on.
        const char* wanted[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};
        std::string lumps[5];
        for (size_t i = 0; i < header[1]; ++i) {
            if (std::strncmp(&directory[i * 16 + 8], "MAP12", 8) != 0) continue;
            // The lumps of a level follow its marker. Looking at no more than the ten entries
            // after it keeps the lumps of the same names in the next level from replacing these.
            for (size_t j = i + 1; j < i + 11 && j < header[1]; ++j)
                for (size_t k = 0; k < 5; ++k) {
                    if (std::strncmp(&directory[j * 16 + 8], wanted[k], 8) != 0) continue;
                    uint32_t position, size;
                    std::memcpy(&position, &directory[j * 16], 4);
                    std::memcpy(&size, &directory[j * 16 + 4], 4);
                    lumps[k].resize(size);
                    if (pread(descriptor, lumps[k].data(), size, position) != static_cast<ssize_t>(size)) lumps[k].clear();
                }
            break;
        }
        close(descriptor);
        const std::string &things = lumps[0], &linedefs = lumps[1], &sidedefs = lumps[2], &vertexes = lumps[3], &sectors = lumps[4];
        size_t vertices = vertexes.size() / 4;
        double startX = 0, startY = 0;
        // A thing is ten bytes: x at 0, y at 2 and its type at 6, where type 1 is the start of
        // player 1. If there are several, the last one counts.
        for (size_t at = 0; at + 10 <= things.size(); at += 10)
            if (word(things, at + 6) == 1) startX = word(things, at), startY = word(things, at + 2);
        // The limits begin at the player's start, not at extremes, so the start lies within the
        // grid even when it is outside all the vertices.
        double left = startX, right = startX, bottom = startY, top = startY;
        for (size_t i = 0; i < vertices; ++i) {
            double x = word(vertexes, i * 4), y = word(vertexes, i * 4 + 2);
            left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
        }
        double scale = std::min((DOTS_WIDE - 1) / (right - left), (DOTS_HIGH - 1) / (top - bottom));
        // Gives the byte offset of the side's sector record, or -1 when there is no side (0xFFFF)
        // or a number points past its lump. A sidedef is 30 bytes with its sector in the last two,
        // so side 2 is read at 88; a sector is 26 bytes, so sector 3 gives 78.
        auto sectorOf = [&](uint16_t side) -> long {
            if (side == 0xFFFF || side * 30u + 30 > sidedefs.size()) return -1;
            uint16_t sector = static_cast<uint16_t>(word(sidedefs, side * 30u + 28));
            return sector * 26u + 26 <= sectors.size() ? static_cast<long>(sector) * 26 : -1;
        };
        // 4 marks an empty dot. It is higher than the kinds 0 to 3, so the first line drawn over a
        // dot replaces it.
        std::vector<uint8_t> dots(DOTS_WIDE * DOTS_HIGH, 4);
        for (size_t at = 0; at + 14 <= linedefs.size(); at += 14) {
            uint16_t from = static_cast<uint16_t>(word(linedefs, at)), to = static_cast<uint16_t>(word(linedefs, at + 2));
            uint16_t flags = static_cast<uint16_t>(word(linedefs, at + 4));
            // Flag 0x80 marks a line that the automap does not show.
            if ((flags & 0x80) != 0 || from >= vertices || to >= vertices) continue;
            long front = sectorOf(static_cast<uint16_t>(word(linedefs, at + 10)));
            long back = sectorOf(static_cast<uint16_t>(word(linedefs, at + 12)));
            // The order of the tests matters. A missing back or front is settled first, so the
            // heights are read only at valid offsets. Flag 0x20 marks a secret line, classed like
            // a one-sided wall. Floor heights (at 0) come before ceiling heights (at 2), so a line
            // with both steps is kind 1.
            uint8_t kind = back < 0 || (flags & 0x20) != 0 ? 0
                           : front < 0                     ? 3
                           : word(sectors, front) != word(sectors, back)         ? 1
                           : word(sectors, front + 2) != word(sectors, back + 2) ? 2
                                                                                 : 3;
            long x0 = std::lround((word(vertexes, from * 4u) - left) * scale), ya = std::lround((top - word(vertexes, from * 4u + 2)) * scale);
            long x1 = std::lround((word(vertexes, to * 4u) - left) * scale), yb = std::lround((top - word(vertexes, to * 4u + 2)) * scale);
            long dx = std::labs(x1 - x0), dy = -std::labs(yb - ya), sx = x0 < x1 ? 1 : -1, sy = ya < yb ? 1 : -1, error = dx + dy;
            for (;;) {
                uint8_t& dot = dots[static_cast<size_t>(ya * DOTS_WIDE + x0)];
                // The lower kind is the stronger: where a wall, 0, crosses a passage, 3, the dot
                // ends as 0 whichever was drawn first.
                dot = std::min(dot, kind);
                if (x0 == x1 && ya == yb) break;
                long twice = 2 * error;
                if (twice >= dy) error += dy, x0 += sx;
                if (twice <= dx) error += dx, ya += sy;
            }
        }
        benchmark::DoNotOptimize(dots.data());
    }
}

void BM_TitlePictureOfFreedoom2(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    resetTestRun();
    PictureTarget target;
    // Direct colour here matches the truecolor canvas that the libchafa benchmark asks for.
    target.depth = ColorDepth::Direct;
    for (auto _ : state) {
        // Reading, decoding and converting are all inside the loop, as in the two floors below,
        // which also start from the file in each round.
        WadPictures pictures = readWadPictures(FREEDOOM2);
        Result<PixelImage> image = decodePicture(pictureBytes(pictures, 0), pictures.palette);
        benchmark::DoNotOptimize(pictureOfImage(*image, target));
    }
}

// TITLEPIC and PLAYPAL read with plain reads and the posts put into pixels.
struct PlainPixels {
    int width = 0;
    int height = 0;
    // Four bytes a pixel, row after row from the top, with no padding between rows.
    std::vector<uint8_t> rgba;
};
PlainPixels titlePixelsPlainly() {
    std::string lump = lumpOfFile(FREEDOOM2, "TITLEPIC");
    std::string palette = lumpOfFile(FREEDOOM2, "PLAYPAL");
    PlainPixels pixels;
    // The sizes are 16-bit little-endian numbers: the bytes 0x40 and 0x01 give 64 + 256 = 320. The
    // casts matter because char may be signed, and a byte from 0x80 up would then spoil the
    // result.
    pixels.width = static_cast<uint8_t>(lump[0]) | static_cast<uint8_t>(lump[1]) << 8;
    pixels.height = static_cast<uint8_t>(lump[2]) | static_cast<uint8_t>(lump[3]) << 8;
    // Filling with 0xFF sets every alpha to opaque, as the copy below writes three colour bytes
    // only. Pixels that no post covers stay white.
    pixels.rgba.assign(static_cast<size_t>(pixels.width) * pixels.height * 4, 0xFF);
    for (int x = 0; x < pixels.width; ++x) {
        uint32_t at;
        // A table of 4-byte offsets, one a column, begins at byte 8: that of column 2 is at 16.
        // Each counts from the start of the lump.
        std::memcpy(&at, &lump[8 + 4 * static_cast<size_t>(x)], 4);
        // A column is a chain of posts, each a top row, a length, a padding byte, the pixels and
        // another padding byte. 0xFF in place of a top row ends it.
        while (static_cast<uint8_t>(lump[at]) != 0xFF) {
            int top = static_cast<uint8_t>(lump[at]), length = static_cast<uint8_t>(lump[at + 1]);
            for (int y = 0; y < length && top + y < pixels.height; ++y)
                std::memcpy(&pixels.rgba[(static_cast<size_t>(top + y) * pixels.width + x) * 4],
                            &palette[static_cast<uint8_t>(lump[at + 3 + y]) * 3], 3);
            // The 4 counts the top, the length and the two padding bytes: a post of 5 pixels takes
            // 9 bytes.
            at += static_cast<uint32_t>(length) + 4;
        }
    }
    return pixels;
}

// The floor beside libchafa: the same pixels, libchafa's canvas of the same
// size and symbols read out.
void BM_TitlePictureByChafaAlone(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    for (auto _ : state) {
        PlainPixels pixels = titlePixelsPlainly();
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, 64, 24);
        chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
        ChafaSymbolMap* symbols = chafa_symbol_map_new();
        // Only blank, solid, half and quadrant shapes are allowed, which keeps the search near
        // that of the quadrant benchmark. The map must be in the config before the canvas is made
        // from it.
        chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                                           CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
        chafa_canvas_config_set_symbol_map(config, symbols);
        ChafaCanvas* canvas = chafa_canvas_new(config);
        chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.rgba.data(), pixels.width, pixels.height,
                                     pixels.width * 4);
        // The sum means nothing in itself; it makes the loop read the character and both colours
        // of every cell.
        long sum = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 64; ++x) {
                int foreground, background;
                chafa_canvas_get_colors_at(canvas, x, y, &foreground, &background);
                sum += chafa_canvas_get_char_at(canvas, x, y) + foreground + background;
            }
        benchmark::DoNotOptimize(sum);
        // All three objects are made anew in each round, so they are released in each round too.
        chafa_canvas_unref(canvas);
        chafa_symbol_map_unref(symbols);
        chafa_canvas_config_unref(config);
    }
}

// The floor of the picture's work: the same pixels, averaged into 2 by 2
// dots a cell, and for each cell the quadrant character (of the 16) whose
// split of the four dots into two colours, each their mean, is nearest.
void BM_TitlePictureByQuadrantsAlone(benchmark::State& state) {
    if (!std::filesystem::exists(FREEDOOM2)) return state.SkipWithError("freedoom2.wad not installed");
    constexpr int COLUMNS = 64, ROWS = 24;
    for (auto _ : state) {
        PlainPixels pixels = titlePixelsPlainly();
        long sum = 0;
        for (int row = 0; row < ROWS; ++row)
            for (int column = 0; column < COLUMNS; ++column) {
                double dot[4][3] = {};
                for (int quarter = 0; quarter < 4; ++quarter) {
                    // Bit 0 of the quarter is the column and bit 1 the row, so quarter 3 is the
                    // lower right.
                    int dotX = column * 2 + quarter % 2, dotY = row * 2 + quarter / 2;
                    // Each dot ends where the next begins, so no pixel is missed or counted twice.
                    // With a width of 320 and 128 dots, dot 0 takes pixels 0 and 1, and dot 1
                    // takes 2 to 4.
                    int left = dotX * pixels.width / (COLUMNS * 2), right = (dotX + 1) * pixels.width / (COLUMNS * 2);
                    int top = dotY * pixels.height / (ROWS * 2), bottom = (dotY + 1) * pixels.height / (ROWS * 2);
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x)
                            for (int channel = 0; channel < 3; ++channel)
                                dot[quarter][channel] += pixels.rgba[(static_cast<size_t>(y) * pixels.width + x) * 4 + channel];
                    double count = static_cast<double>((right - left) * (bottom - top));
                    for (int channel = 0; channel < 3; ++channel) dot[quarter][channel] /= count;
                }
                double bestError = 1e300;
                int bestMask = 0;
                // Eight masks stand for the sixteen characters, since a mask and its complement
                // split the dots alike with the two colours swapped. Quarter 3 is therefore on
                // side 0 in all of them.
                for (int mask = 0; mask < 8; ++mask) {
                    // mean holds sums until they are divided by count below. Mask 0 leaves side 1
                    // with a count of 0, but no quarter is on that side, so nothing is divided by
                    // it.
                    double mean[2][3] = {}, count[2] = {};
                    for (int quarter = 0; quarter < 4; ++quarter) {
                        int side = mask >> quarter & 1;
                        count[side] += 1;
                        for (int channel = 0; channel < 3; ++channel) mean[side][channel] += dot[quarter][channel];
                    }
                    double error = 0;
                    for (int quarter = 0; quarter < 4; ++quarter) {
                        int side = mask >> quarter & 1;
                        for (int channel = 0; channel < 3; ++channel) {
                            double difference = dot[quarter][channel] - mean[side][channel] / count[side];
                            error += difference * difference;
                        }
                    }
                    // On a tie the lower mask stays.
                    if (error < bestError) bestError = error, bestMask = mask;
                }
                sum += bestMask;
            }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

// Each benchmark is registered just before its floor, so the two times stand together in the
// output.
BENCHMARK(BM_MapOfLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotGridOfLargestLevelAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapOfFreedoom2Map12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassedDotGridOfMap12Alone)->Unit(benchmark::kMillisecond);
// The process's CPU, every thread of it, in the CPU column; the wall time in
// the real-time column.
BENCHMARK(BM_TitlePictureOfFreedoom2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitlePictureByChafaAlone)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitlePictureByQuadrantsAlone)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
