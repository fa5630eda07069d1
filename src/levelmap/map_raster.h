// A level's lines drawn into a grid of cells of 2x4 dots (the Braille
// patterns of a terminal), scaled to fit with the map's proportions kept:
// on a terminal whose cells are twice as high as wide a dot is square.
#pragma once
#include "levelmap/level_geometry.h"

#include <cstdint>
#include <vector>

constexpr int DOTS_ACROSS_A_CELL = 2;
constexpr int DOTS_DOWN_A_CELL = 4;
constexpr uint8_t NO_LINE_KIND = 0xFF;

// What an ASCII terminal shows of a cell: the way its line runs.
enum class CellStroke : uint8_t { None, Across, Down, Rising, Falling };

struct MapCell {
    uint8_t dots = 0;              // Braille bits: dots 1-8 as U+2800 numbers them
    uint8_t kind = NO_LINE_KIND;   // the first MapLineKind among the lines through it
    CellStroke stroke = CellStroke::None; // of a line of that kind
    bool playerStart = false;
};

struct MapRaster {
    int columns = 0;
    int rows = 0;
    std::vector<MapCell> cells; // rows of columns
    double unitsWide = 0;       // the map's extent in map units
    double unitsHigh = 0;
    const MapCell& at(int row, int column) const { return cells[static_cast<size_t>(row) * columns + column]; }
};

MapRaster rasteriseLevel(const LevelGeometry& geometry, int columns, int rows);
