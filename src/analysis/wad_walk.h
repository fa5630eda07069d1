#pragma once
#include "analysis/level_detection.h"
#include "analysis/wad_findings.h"
#include "state/file_page.h"

#include <cstdint>
#include <string>
#include <vector>

enum class WalkEnd { Complete, NotOpened, ShortRead };

// Everything one analysis learnt about a file; the panel shows the same.
struct WadAnalysis {
    WadFindings findings{};
    std::vector<std::string> levels; // each level once, in directory order
    std::vector<LevelMap> maps;      // every level marker, in directory order
    WalkEnd end = WalkEnd::NotOpened;
    bool wadSignature = false;       // the file starts with "IWAD" or "PWAD"
};

// Analyses the file of that DOS name in the current directory, with the
// entry's size and stamps, and fills the info panel; the game flags and
// warpLevel are left for the launcher.
WadAnalysis analyseEntry(const FileEntry& entry, const std::string& fileName);
// Analyses the WAD of the page entry and fills the info panel.
void analyseWad(uint16_t index);
// What the last analyseWad found, for the launcher and the screens that
// show more of the highlighted file.
const WadAnalysis& lastWadAnalysis();
