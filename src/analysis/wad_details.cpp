/*
 * Opens the WAD once and takes both its needs and its level names from the same reader.
 */
#include "analysis/wad_details.h"

WadDetails describeWad(const std::string& fileName, const WadAnalysis& analysis, bool forDoom1) {
    WadDetails details;
    // Stands only when the file cannot be opened; otherwise the result of judgeWadNeeds replaces
    // needs whole.
    details.needs.complevel = complevelOf(details.needs.family, forDoom1);
    DosFile* file = openFile(fileName.c_str(), "rb");
    if (file == nullptr) return details;
    LumpReader reader = startLumpReader(file);
    details.needs = judgeWadNeeds(reader, analysis.maps, forDoom1);
    details.levelTitles = findLevelNames(reader);
    closeFile(file);
    return details;
}
