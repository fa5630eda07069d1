/*
 * Builds the status row from the page, the last analysis, the play store and the marks, and writes
 * it in up to two pieces. The file's name and facts grow from column 1, so the width they use is
 * known before the right side is chosen. What is left at the right goes to the typed text, or else
 * to the longest key hint that fits. The last analysis is taken as it stands, so the highlighted
 * file has to be analysed before the row is shown.
 */
#include "shell/status_row.h"

#include "filelist/file_marks.h"
#include "launcher/game_progress.h"
#include "filelist/page_scan.h"
#include "panel/panel_analysis.h"
#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/dos/dos.h"
#include "analysis/text_title.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// The keys a newcomer needs, the least needed first to give way to the
// file's name and verdict.
constexpr const char* KEYS_HINTS[] = {"F1 path  F2 text  F3 levels  Enter play  Esc quit",
                                      "F2 text  F3 levels  Enter play  Esc quit", "F3 levels  Enter play  Esc quit",
                                      "Enter play  Esc quit"};
constexpr char SEPARATOR[] = " \xfa "; // a middle dot in code page 437
constexpr char FIND_LABEL[] = "Find: ";
constexpr int GAP_BEFORE_KEYS = 2;

std::string verdictText(WadAnalysis& analysis) {
    if (!hasWadSignature(analysis)) return readFailureText(analysis, "not a WAD");
    return needsSummary(wadDetailsOf(analysis).needs);
}

// "played 2 days ago · 7 of 32 finished", of the highlighted file alone.
std::string whatWasPlayed(ProgramState& state) {
    WadAnalysis& analysis = lastWadAnalysis(state);
    StoredFile file = storedFileAt(analysis.hostPath);
    int64_t played = lastPlayOf(state.store, file);
    // A time of 0 stands for no recorded play and adds nothing to the row.
    if (played == 0) return {};
    std::string text = std::string(SEPARATOR) + "played " + timeAgo(played, static_cast<int64_t>(std::time(nullptr)));
    std::vector<LevelProgress> progress = progressOf(state.store, file);
    if (progress.empty() || !hasWadSignature(analysis)) return text;
    const std::vector<LevelMap>& maps = wadDetailsOf(analysis).maps;
    size_t finished = 0;
    // Counts the file's own maps, so a level with two records counts once and a record for a level
    // the file lacks counts for nothing.
    for (const LevelMap& map : maps)
        finished += std::any_of(progress.begin(), progress.end(), [&](const LevelProgress& p) { return p.level == map.level; });
    return finished == 0 ? text : text + SEPARATOR + finishedText(finished, maps.size());
}

} // namespace

void showStatusRow(ProgramState& state, const std::string& typedText) {
    if (!statusRowShown()) return;
    clearStatusRow();
    // An empty page has no entry to highlight, so at most the first archive reason is shown.
    if (pageIsEmpty(state.page)) {
        std::vector<std::string> reasons = unreadableArchiveReasons();
        if (!reasons.empty()) writeStatusText(1, reasons.front().c_str(), TextColor::LightGrey);
        return;
    }
    std::string fileName = wadFileNameOf(highlightedEntry(state).name);
    std::string hostName = hostNameOfListedFile(fileName.c_str());
    std::string name = cp437OfUtf8(hostName.empty() ? fileName : hostName);
    std::string rest;
    std::string title = readTextTitle(fileName).title;
    if (!title.empty()) rest += SEPARATOR + cp437OfUtf8(title);
    rest += SEPARATOR + verdictText(lastWadAnalysis(state));
    if (!lastWadAnalysis(state).partlyRead.empty()) rest += std::string(SEPARATOR) + "too large to analyse fully";
    // Without a store there is nothing to look up: the file is not even stamped.
    if (state.store.database) rest += whatWasPlayed(state);
    if (size_t marks = marksOfFilesThere(state.markedFiles); marks != 0)
        rest += SEPARATOR + std::to_string(marks) + " marked";
    writeStatusText(1, name.c_str(), TextColor::LightGrey);
    writeStatusText(static_cast<int>(name.size()) + 1, rest.c_str(), TextColor::DarkGrey);
    int used = static_cast<int>(name.size() + rest.size());
    int columns = statusRowColumns();
    auto fits = [used, columns](const std::string& right) {
        // The right side starts at columns - size + 1. With 80 columns and the 20 characters of
        // the last hint that is column 61, so at most 58 may be used, and 59 and 60 stay blank.
        return used + GAP_BEFORE_KEYS < columns - static_cast<int>(right.size()) + 1;
    };
    std::string right = typedText.empty() ? std::string() : FIND_LABEL + typedText;
    // Once a hint is taken, right is no longer empty and the shorter ones are passed over.
    for (const char* hint : KEYS_HINTS)
        if (typedText.empty() && right.empty() && fits(hint)) right = hint;
    if (right.empty() || !fits(right)) return;
    writeStatusText(columns - static_cast<int>(right.size()) + 1, right.c_str(),
                    typedText.empty() ? TextColor::DarkGrey : TextColor::LightGrey);
}
