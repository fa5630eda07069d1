// The page scan: one page of WAD files from a fresh directory search.
#include "filelist/page_scan.h"

#include "panel/info_panel.h"
#include "filelist/file_grid.h"
#include "filelist/long_names.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/text/cp437.h"
#include "platform/text/escaped_text.h"

#include <cstring>

namespace {

constexpr char WAD_PATTERN[] = "*.WAD";
constexpr char NO_WAD_MESSAGE[] = "No WAD-File found !";

// Cuts the name in place, so DOOM.WAD becomes DOOM and the entry no longer holds its extension.
void cutAtFirstDot(FileEntry& entry) {
    if (char* dot = std::strchr(entry.name, '.')) *dot = '\0';
}

// The grid's width: the columns left of the page arrows.
constexpr size_t GRID_TEXT_WIDTH = 62;
constexpr int FIRST_REASON_ROW = GRID_FIRST_ROW + 2;

void showEmptyDirectory(ProgramState& state) {
    state.page.noWadFound = true;
    drawInfoPanel(state.findings.panelGame, state.findings.panelGame);
    blankGridArea();
    setTextColor(TextColor::Blue);
    setTextPosition(GRID_FIRST_ROW, GRID_FIRST_COLUMN);
    outText(NO_WAD_MESSAGE);
    // A download cut short is an archive that cannot be read: it says why.
    int row = FIRST_REASON_ROW;
    for (const std::string& reason : unreadableArchiveReasons()) {
        if (row > GRID_LAST_ROW) break;
        writeTextAt(row++, GRID_FIRST_COLUMN, TextColor::LightGrey, reason.substr(0, GRID_TEXT_WIDTH));
    }
}

} // namespace

std::vector<std::string> unreadableArchiveReasons() {
    std::vector<std::string> reasons;
    for (const auto& [name, reason] : unreadableArchivesHere())
        reasons.push_back(cp437OfUtf8(escapedForTerminal(name) + ": " + reason));
    return reasons;
}

void scanPage(ProgramState& state, int32_t pageSkip) {
    FilePage& page = state.page;
    FindRecord record;
    if (findFirst(WAD_PATTERN, 0, &record) != 0) {
        showEmptyDirectory(state);
        orderTheList(state);
        return;
    }
    page.noWadFound = false;
    bool standsOnFile = pageSkip <= 0 || skipFound(&record, static_cast<uint32_t>(pageSkip)) == 0;
    if (!standsOnFile) return; // past the last file: the previous page stays
    cutAtFirstDot(record);
    page.entries[0] = record;
    uint16_t count = 1;
    while (count < PAGE_CAPACITY && findNext(&record) == 0) {
        cutAtFirstDot(record);
        page.entries[count++] = record;
    }
    page.entryCount = count;
    orderTheList(state);
}
