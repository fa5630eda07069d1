#include "levelmap/map_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Braille bit of each dot of a cell, by dot row and dot column.
constexpr uint8_t BRAILLE_BIT[DOTS_DOWN_A_CELL][DOTS_ACROSS_A_CELL] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
// A line runs across a cell when it climbs less than one dot in this many.
constexpr long STEEPNESS_RATIO = 2;

struct Extent {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

// Vertices that no line uses are left out, so that strays don't shrink the map; with no lines at
// all every vertex counts. The player start widens the extent too, which keeps it in the picture.
// With nothing to measure the extent stays all zero.
Extent extentOf(const LevelGeometry& geometry) {
    std::vector<bool> used(geometry.vertices.size(), geometry.lines.empty());
    // Indexes without a check, relying on both ends of a line lying within the vertices.
    for (const MapLine& line : geometry.lines) used[line.from] = used[line.to] = true;
    bool first = true;
    Extent extent;
    auto take = [&](const MapPoint& point) {
        if (first) extent = {point.x, point.y, point.x, point.y};
        extent = {std::min(extent.left, point.x), std::min(extent.bottom, point.y), std::max(extent.right, point.x),
                  std::max(extent.top, point.y)};
        first = false;
    };
    for (size_t i = 0; i < geometry.vertices.size(); ++i)
        if (used[i]) take(geometry.vertices[i]);
    if (geometry.hasPlayerStart) take(geometry.playerStart);
    return extent;
}

struct Scale {
    double factor = 1;
    double left = 0;
    double top = 0;
    double offsetX = 0;
    double offsetY = 0;
};

// The smaller of the two factors wins, so the map fits both ways, and the spare dots are split
// evenly. A map of 1000 by 500 units on 160 by 96 dots gets min(159/1000, 95/500) = 0.159, which
// leaves offsetX 0 and offsetY (95 - 79.5) / 2 = 7.75.
Scale scaleToFit(const Extent& extent, int dotsWide, int dotsHigh) {
    double wide = extent.right - extent.left;
    double high = extent.top - extent.bottom;
    Scale scale;
    // A row of n dots spans n - 1 steps. A flat direction sets no limit, hence infinity.
    double across = wide > 0 ? (dotsWide - 1) / wide : INFINITY;
    double down = high > 0 ? (dotsHigh - 1) / high : INFINITY;
    scale.factor = std::min(across, down);
    // Both are infinite when the extent is a single point; a factor of 1 avoids infinity times
    // zero and centres the point.
    if (!std::isfinite(scale.factor)) scale.factor = 1;
    scale.left = extent.left;
    scale.top = extent.top;
    scale.offsetX = ((dotsWide - 1) - wide * scale.factor) / 2;
    scale.offsetY = ((dotsHigh - 1) - high * scale.factor) / 2;
    return scale;
}

struct Dot {
    long x;
    long y;
};

// With dx 10, a dy of 5 still counts as Across (5 * 2 <= 10), while 6 is a diagonal. A line of no
// length comes out as Across.
CellStroke strokeOf(long dx, long dy) {
    if (std::labs(dy) * STEEPNESS_RATIO <= std::labs(dx)) return CellStroke::Across;
    if (std::labs(dx) * STEEPNESS_RATIO <= std::labs(dy)) return CellStroke::Down;
    return (dx > 0) == (dy > 0) ? CellStroke::Falling : CellStroke::Rising; // rows count down
}

struct Grid {
    MapRaster& raster;
    long dotsWide;
    long dotsHigh;

    MapCell* cellAt(long x, long y) {
        if (x < 0 || y < 0 || x >= dotsWide || y >= dotsHigh) return nullptr;
        return &raster.cells[static_cast<size_t>(y / DOTS_DOWN_A_CELL) * raster.columns + x / DOTS_ACROSS_A_CELL];
    }
    void plot(long x, long y, uint8_t kind, CellStroke stroke) {
        MapCell* cell = cellAt(x, y);
        if (cell == nullptr) return;
        cell->dots |= BRAILLE_BIT[y % DOTS_DOWN_A_CELL][x % DOTS_ACROSS_A_CELL];
        // A lower number is a stronger kind. On a tie the earlier line keeps its stroke, and
        // NO_LINE_KIND never replaces anything, though its dots are still added.
        if (kind < cell->kind) {
            cell->kind = kind;
            cell->stroke = stroke;
        }
    }
};

// A dot of the grid, or just beyond it: a point that no scale brings
// inside (a geometry made elsewhere) costs a line no longer than the grid.
// Rounded with halves up, without a branch or a call into the maths
// library: two of these for each line of a large level.
long dotCoordinate(double value, long dots) {
    if (!std::isfinite(value)) return -1;
    double kept = std::max(-1.0, std::min(value, static_cast<double>(dots)));
    return static_cast<long>(kept + 1.5) - 1; // kept + 1.5 is positive: the conversion floors it
}

Dot dotOf(const Grid& grid, const Scale& scale, const MapPoint& point) {
    return {dotCoordinate((point.x - scale.left) * scale.factor + scale.offsetX, grid.dotsWide),
            dotCoordinate((scale.top - point.y) * scale.factor + scale.offsetY, grid.dotsHigh)};
}

// Bresenham's line through the dot grid.
void drawLine(Grid& grid, Dot from, Dot to, uint8_t kind) {
    long dx = std::labs(to.x - from.x);
    // Kept negative, so that one error term serves both axes. From (0,0) to (4,2) the error starts
    // at 4 - 2 = 2, and the dots are (0,0), (1,1), (2,1), (3,2), (4,2).
    long dy = -std::labs(to.y - from.y);
    long stepX = from.x < to.x ? 1 : -1;
    long stepY = from.y < to.y ? 1 : -1;
    CellStroke stroke = strokeOf(to.x - from.x, to.y - from.y);
    long error = dx + dy;
    for (;;) {
        grid.plot(from.x, from.y, kind, stroke);
        if (from.x == to.x && from.y == to.y) return;
        // Both tests need the error as it was before either step; one pass may move along both
        // axes.
        long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            from.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            from.y += stepY;
        }
    }
}

// A small cross of dots, its cells marked as the start's.
void markStart(Grid& grid, Dot start) {
    constexpr Dot CROSS[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const Dot& offset : CROSS) {
        MapCell* cell = grid.cellAt(start.x + offset.x, start.y + offset.y);
        // The arms can reach past the grid's edge or into a neighbouring cell, so each dot looks
        // up its own cell.
        if (cell == nullptr) continue;
        grid.plot(start.x + offset.x, start.y + offset.y, NO_LINE_KIND, CellStroke::None);
        cell->playerStart = true;
    }
}

} // namespace

MapRaster rasteriseLevel(const LevelGeometry& geometry, int columns, int rows) {
    MapRaster raster;
    raster.columns = std::max(columns, 0);
    raster.rows = std::max(rows, 0);
    raster.cells.resize(static_cast<size_t>(raster.columns) * raster.rows);
    Extent extent = extentOf(geometry);
    raster.unitsWide = std::isfinite(extent.right - extent.left) ? extent.right - extent.left : 0;
    raster.unitsHigh = std::isfinite(extent.top - extent.bottom) ? extent.top - extent.bottom : 0;
    Grid grid{raster, static_cast<long>(raster.columns) * DOTS_ACROSS_A_CELL, static_cast<long>(raster.rows) * DOTS_DOWN_A_CELL};
    if (grid.dotsWide == 0 || grid.dotsHigh == 0) return raster;
    Scale scale = scaleToFit(extent, static_cast<int>(grid.dotsWide), static_cast<int>(grid.dotsHigh));
    // Each cell keeps the strongest kind of line through it, walls first.
    for (const MapLine& line : geometry.lines)
        drawLine(grid, dotOf(grid, scale, geometry.vertices[line.from]), dotOf(grid, scale, geometry.vertices[line.to]),
                 static_cast<uint8_t>(line.kind));
    if (geometry.hasPlayerStart) markStart(grid, dotOf(grid, scale, geometry.playerStart));
    return raster;
}
