// Space on the level screen: the map of a level on the whole screen below
// a title row, Left and Right for the previous and next level's map.
#pragma once
#include "analysis/level_detection.h"

#include <string>
#include <vector>

struct MapChoice {
    std::string name;     // the level's name, code page 437, or empty
    std::string hostPath; // the file that holds it
    LevelMap level;
};

// Shows the maps from the one at that index until Space or Esc, then puts
// the screen back cell by cell.
void viewLevelMaps(const std::vector<MapChoice>& levels, size_t index);
