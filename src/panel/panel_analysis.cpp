/*
 * Analyses the selected file, or finds its kept analysis, and draws the result into the info
 * panel. analyseWad leads: it gets the analysis by path and file identity, copies the game flags
 * into the program's findings, then has the panel drawn. The shared pointer in analyses.last keeps
 * the shown analysis alive even after its place among the kept ones is taken.
 */
#include "panel/panel_analysis.h"
#include "platform/text/cp437.h"

#include "platform/archive/zip_archive.h"

#include "panel/file_information.h"
#include "panel/info_panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The analyses of the files shown last, each kept while its file is
// unchanged: moving back and forth over a page draws them again without
// reading them again, and draws exactly what a new analysis would. The
// last one shown is the kept one itself, so the details worked out for it
// stay with it, and a key copies nothing.
constexpr size_t KEPT_ANALYSES = 64;

// Path and identity must both match, so a changed file is analysed anew. The pointer goes into the
// vector and holds until the next keepAnalysis.
KeptAnalysis* keptAnalysisOf(Analyses& analyses, const std::string& hostPath, const FileIdentity& identity) {
    for (KeptAnalysis& kept : analyses.kept)
        if (kept.analysis->hostPath == hostPath && kept.identity == identity) return &kept;
    return nullptr;
}

// Once 64 are kept, the one with the lowest lastUse gives up its place; a repeated look at a file
// raises its number and so defers that.
void keepAnalysis(Analyses& analyses, const FileIdentity& identity, const std::shared_ptr<WadAnalysis>& analysis) {
    if (analyses.kept.size() < KEPT_ANALYSES) {
        analyses.kept.push_back({identity, analysis, ++analyses.useCounter});
        return;
    }
    auto oldest = std::min_element(analyses.kept.begin(), analyses.kept.end(),
                                   [](const KeptAnalysis& a, const KeptAnalysis& b) { return a.lastUse < b.lastUse; });
    *oldest = {identity, analysis, ++analyses.useCounter};
}

void publishGameFlags(Findings& findings, const GameFlags& games) {
    findings.doom1Possible = games.doom1Possible;
    findings.doom2Possible = games.doom2Possible;
    std::strncpy(findings.warpLevel, games.warpLevel.c_str(), WARP_LEVEL_SIZE - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    findings.warpLevel[WARP_LEVEL_SIZE - 1] = '\0';
}

} // namespace

// The verdict comes last, because a switch of grid in markLevel writes the game heading over the
// same cells. Light grey is set again after the file lines, which are printed dark.
void showAnalysis(uint8_t& panelGame, const FileEntry& entry, const WadAnalysis& analysis) {
    drawInfoPanel(panelGame, panelGame);
    printFileInformation(entry);
    setTextColor(TextColor::LightGrey);
    for (const LevelMap& map : analysis.maps) markLevel(panelGame, map.level.c_str());
    showFindings(analysis.findings);
    showVerdict(analysis.games);
}

std::shared_ptr<WadAnalysis> analysisOfListedFile(Analyses& analyses, const std::string& dosName) {
    std::string hostPath = hostPathOfDosPath(dosName.c_str());
    FileIdentity identity;
    // Cleared first, so that a file without an identity does not leave the previous file's path
    // behind.
    analyses.lastHostPath.clear();
    // Without an identity a later change could not be noticed, so this analysis is not kept.
    if (hostPath.empty() || !hostFileIdentity(hostPath, identity)) return std::make_shared<WadAnalysis>(analyseWadFile(dosName));
    analyses.lastHostPath = hostPath;
    analyses.lastIdentity = identity;
    if (KeptAnalysis* kept = keptAnalysisOf(analyses, hostPath, identity)) {
        kept->lastUse = ++analyses.useCounter;
        return kept->analysis;
    }
    auto analysis = std::make_shared<WadAnalysis>(analyseHostFile(hostPath));
    keepAnalysis(analyses, identity, analysis);
    return analysis;
}

// The index must lie within the page's entries. The skill chosen for the previous file is dropped.
void analyseWad(ProgramState& state, uint16_t index) {
    const FileEntry& entry = state.page.entries[index];
    state.analyses.last = analysisOfListedFile(state.analyses, wadFileNameOf(entry.name));
    publishGameFlags(state.findings, state.analyses.last->games);
    state.findings.chosenSkill = 0;
    showAnalysis(state.findings.panelGame, entry, *state.analyses.last);
}

std::string readFailureText(const WadAnalysis& analysis, const std::string& notAWad) {
    std::string archivePath, entryName;
    // The cheap tests come first; the two parts of the split path are not used, just whether the
    // path names an archive entry.
    if (analysis.end == WalkEnd::NotOpened && !analysis.openFailure.empty() &&
        splitArchiveEntryPath(analysis.hostPath, archivePath, entryName))
        return "cannot be read: " + cp437OfUtf8(analysis.openFailure);
    return notAWad;
}
