/*
 * Finds or makes the analysis of a page entry, copies its game flags into the program's state and
 * draws it over a fresh panel. A file is recognised by host path and identity together, so a
 * changed file is read again. The kept list and lastAnalysis share ownership, which lets an entry
 * be replaced while its analysis is still the current one.
 */
#include "panel/panel_analysis.h"
#include "platform/text/cp437.h"

#include "platform/archive/zip_archive.h"

#include "panel/file_information.h"
#include "panel/info_panel.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "state/findings_state.h"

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
struct KeptAnalysis {
    FileIdentity identity;
    std::shared_ptr<WadAnalysis> analysis;
    uint64_t lastUse = 0;
};
std::vector<KeptAnalysis> keptAnalyses;
uint64_t useCounter = 0;
std::shared_ptr<WadAnalysis> lastAnalysis = std::make_shared<WadAnalysis>();

// An outdated analysis of a changed file simply stops matching and stays until it is the least
// recently used. The pointer leads into the vector, so it must not be held across keepAnalysis.
KeptAnalysis* keptAnalysisOf(const std::string& hostPath, const FileIdentity& identity) {
    for (KeptAnalysis& kept : keptAnalyses)
        if (kept.analysis->hostPath == hostPath && kept.identity == identity) return &kept;
    return nullptr;
}

void keepAnalysis(const FileIdentity& identity, const std::shared_ptr<WadAnalysis>& analysis) {
    if (keptAnalyses.size() < KEPT_ANALYSES) {
        keptAnalyses.push_back({identity, analysis, ++useCounter});
        return;
    }
    // The list is full, so the entry with the smallest lastUse gives way: with uses 1 to 64 kept,
    // the new one gets 65 and replaces 1.
    auto oldest = std::min_element(keptAnalyses.begin(), keptAnalyses.end(),
                                   [](const KeptAnalysis& a, const KeptAnalysis& b) { return a.lastUse < b.lastUse; });
    *oldest = {identity, analysis, ++useCounter};
}

std::shared_ptr<WadAnalysis> analysisOfListedFile(const std::string& dosName) {
    std::string hostPath = hostPathOfDosPath(dosName.c_str());
    FileIdentity identity;
    // Without a path or an identity the file could not be recognised later, so this analysis is
    // not kept.
    if (hostPath.empty() || !hostFileIdentity(hostPath, identity)) return std::make_shared<WadAnalysis>(analyseWadFile(dosName));
    if (KeptAnalysis* kept = keptAnalysisOf(hostPath, identity)) {
        kept->lastUse = ++useCounter;
        return kept->analysis;
    }
    auto analysis = std::make_shared<WadAnalysis>(analyseHostFile(hostPath));
    keepAnalysis(identity, analysis);
    return analysis;
}

void publishGameFlags(const GameFlags& games) {
    doom1Possible = games.doom1Possible;
    doom2Possible = games.doom2Possible;
    std::strncpy(warpLevel, games.warpLevel.c_str(), WARP_LEVEL_SIZE - 1);
    // strncpy writes no terminator when the name fills the buffer.
    warpLevel[WARP_LEVEL_SIZE - 1] = '\0';
}

} // namespace

// The order matters: the frame wipes the previous file's marks, the file lines switch the colour
// to dark grey, and light grey has to be set again before the levels are marked.
void showAnalysis(const FileEntry& entry, const WadAnalysis& analysis) {
    drawInfoPanel(panelGame);
    printFileInformation(entry);
    setTextColor(TextColor::LightGrey);
    for (const LevelMap& map : analysis.maps) markLevel(map.level.c_str());
    showFindings(analysis.findings);
    showVerdict(analysis.games);
}

void analyseWad(uint16_t index) {
    lastAnalysis = analysisOfListedFile(wadFileNameOf(filePage[index].name));
    publishGameFlags(lastAnalysis->games);
    // A skill chosen for the file shown before does not carry over to this one.
    chosenSkill = 0;
    showAnalysis(filePage[index], *lastAnalysis);
}

WadAnalysis& lastWadAnalysis() { return *lastAnalysis; }

void forgetKeptAnalyses() {
    keptAnalyses.clear();
    // An empty analysis takes its place so that lastWadAnalysis still has something to refer to.
    // References it gave out earlier must not be used after this.
    lastAnalysis = std::make_shared<WadAnalysis>();
}

std::string readFailureText(const WadAnalysis& analysis, const std::string& notAWad) {
    std::string archivePath, entryName;
    if (analysis.end == WalkEnd::NotOpened && !analysis.openFailure.empty() &&
        splitArchiveEntryPath(analysis.hostPath, archivePath, entryName))
        return "cannot be read: " + cp437OfUtf8(analysis.openFailure);
    return notAWad;
}
