#include "panel/panel_analysis.h"
#include "platform/text/cp437.h"

#include "platform/archive/zip_archive.h"

#include "panel/file_information.h"
#include "panel/info_panel.h"
#include "platform/console/console.h"
#include "state/findings_state.h"

#include <cstring>

namespace {

WadAnalysis lastAnalysis;

void publishGameFlags(const GameFlags& games) {
    doom1Possible = games.doom1Possible;
    doom2Possible = games.doom2Possible;
    std::strncpy(warpLevel, games.warpLevel.c_str(), WARP_LEVEL_SIZE - 1);
    warpLevel[WARP_LEVEL_SIZE - 1] = '\0';
}

} // namespace

void showAnalysis(const FileEntry& entry, const WadAnalysis& analysis) {
    drawInfoPanel(panelGame);
    printFileInformation(entry);
    setTextColor(TextColor::LightGrey);
    for (const LevelMap& map : analysis.maps) markLevel(map.level.c_str());
    showFindings(analysis.findings);
    showVerdict(analysis.games);
}

void analyseWad(uint16_t index) {
    lastAnalysis = analyseWadFile(wadFileNameOf(filePage[index].name));
    publishGameFlags(lastAnalysis.games);
    chosenSkill = 0;
    showAnalysis(filePage[index], lastAnalysis);
}

WadAnalysis& lastWadAnalysis() { return lastAnalysis; }

std::string readFailureText(const WadAnalysis& analysis, const std::string& notAWad) {
    std::string archivePath, entryName;
    if (analysis.end == WalkEnd::NotOpened && !analysis.openFailure.empty() &&
        splitArchiveEntryPath(analysis.hostPath, archivePath, entryName))
        return "cannot be read: " + cp437OfUtf8(analysis.openFailure);
    return notAWad;
}
