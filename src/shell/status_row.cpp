#include "shell/status_row.h"

#include "filelist/file_marks.h"
#include "panel/panel_analysis.h"
#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/dos/dos.h"
#include "analysis/text_title.h"

#include <cstring>

namespace {

constexpr char KEYS_HINT[] = "F1 path  F2 text  F3 levels  Enter play  Esc quit";
constexpr char SEPARATOR[] = " \xfa "; // a middle dot in code page 437
constexpr char FIND_LABEL[] = "Find: ";
constexpr int GAP_BEFORE_KEYS = 2;

std::string verdictText(WadAnalysis& analysis) {
    if (!hasWadSignature(analysis)) return readFailureText(analysis, "not a WAD");
    return needsSummary(wadDetailsOf(analysis).needs);
}

} // namespace

void showStatusRow(ProgramState& state, const std::string& typedText) {
    if (!statusRowShown()) return;
    clearStatusRow();
    if (pageIsEmpty(state.page)) return;
    std::string fileName = wadFileNameOf(highlightedEntry(state).name);
    std::string hostName = hostNameOfListedFile(fileName.c_str());
    std::string name = cp437OfUtf8(hostName.empty() ? fileName : hostName);
    std::string rest;
    std::string title = readTextTitle(fileName).title;
    if (!title.empty()) rest += SEPARATOR + cp437OfUtf8(title);
    rest += SEPARATOR + verdictText(lastWadAnalysis(state));
    if (size_t marks = marksOfFilesThere(state.markedFiles); marks != 0)
        rest += SEPARATOR + std::to_string(marks) + " marked";
    writeStatusText(1, name.c_str(), TextColor::LightGrey);
    writeStatusText(static_cast<int>(name.size()) + 1, rest.c_str(), TextColor::DarkGrey);
    int used = static_cast<int>(name.size() + rest.size());
    std::string right = typedText.empty() ? KEYS_HINT : FIND_LABEL + typedText;
    int rightColumn = SCREEN_COLUMNS - static_cast<int>(right.size()) + 1;
    if (used + GAP_BEFORE_KEYS < rightColumn)
        writeStatusText(rightColumn, right.c_str(), typedText.empty() ? TextColor::DarkGrey : TextColor::LightGrey);
}
