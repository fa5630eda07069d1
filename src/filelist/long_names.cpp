/*
 * Shows the page's entries as rows of name, title and needs, in an order of its own. orderTheList
 * fills state.list.rows with page indices and sorts them; positions in that list, cut into screens
 * of GRID_ROWS, decide what is drawn where. The text of a row is read when the row is first drawn
 * and stays in state.list.shown until the next orderTheList. It comes from the collection index
 * when that holds the file unchanged, else from an analysis that is then put into the index. The
 * area and the order are carried over in the settings store.
 */
#include "filelist/long_names.h"

#include "chooser/path_row.h"
#include "filelist/file_grid.h"
#include "filelist/file_marks.h"
#include "analysis/text_title.h"
#include "games/port_families.h"
#include "panel/panel_analysis.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/text/ascii_case.h"
#include "platform/text/cp437.h"
#include "platform/text/escaped_text.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr char CUT_MARK = static_cast<char>(0xAF); // "»" in code page 437
constexpr char NO_VALUE[] = "-";
// Indexed by the value of ListOrder, so the names must stand in the order of the enum. They are
// also what the settings store, so a renamed order is no longer recognised there.
constexpr const char* ORDER_NAMES[] = {"listing", "name", "date", "size", "title"};
constexpr char AREA_SETTING[] = "file area";
constexpr char ORDER_SETTING[] = "list order";
constexpr char LONG_NAMES_SETTING[] = "long names";
constexpr char ORDER_LABEL[] = "by ";
constexpr int PATH_TEXT_COLUMN = 4;
// showTheOrder subtracts the label's length from this width, so no order name may be longer than
// the 7 letters of "listing".
constexpr size_t ORDER_FIELD_WIDTH = 10; // "by listing"

// The result is exactly width characters, so a row written over an older one leaves nothing of it
// behind. A text of 20 characters cut to 14 keeps 13 and the mark; width must be at least 1. Bytes
// are counted, which fits code page 437 with its one byte a character.
std::string cutTo(const std::string& text, int width) {
    size_t room = static_cast<size_t>(width);
    if (text.size() <= room) return text + std::string(room - text.size(), ' ');
    return text.substr(0, room - 1) + CUT_MARK;
}

std::string dosNameOf(const ProgramState& state, uint16_t index) { return wadFileNameOf(state.page.entries[index].name); }

std::string hostNameOf(const ProgramState& state, uint16_t index) {
    std::string name = hostNameOfListedFile(dosNameOf(state, index).c_str());
    // A file without a host name is shown by its DOS name, so the row is not blank.
    return name.empty() ? dosNameOf(state, index) : name;
}

CollectionIndex* indexOfTheScreen(ProgramState& state) {
    CollectionIndex& index = screenIndex(state);
    // Without an open database the callers get nullptr and work from the analyses alone.
    return index.database ? &index : nullptr;
}

void takeIdentity(const std::string& path, const FileIdentity& file, IndexedFile& identity) {
    identity.path = path;
    identity.size = file.size;
    identity.modified = file.modifiedNanoseconds;
    identity.inode = file.inode;
}

bool identityOfEntry(const ProgramState& state, uint16_t index, IndexedFile& identity) {
    std::string path = hostPathOfDosPath(dosNameOf(state, index).c_str());
    FileIdentity file;
    if (path.empty() || !hostFileIdentity(path, file)) return false;
    takeIdentity(path, file, identity);
    return true;
}

// The identity the analysis was taken by, when it is the last one taken;
// else the entry's as it is now.
bool identityOfAnalysedEntry(const ProgramState& state, uint16_t index, const WadAnalysis& analysis, IndexedFile& identity) {
    // When the file was rewritten after the analysis, its present identity would stand beside the
    // old findings, and the index would then take them for current. The identity noted with the
    // analysis avoids that.
    if (state.analyses.lastHostPath.empty() || state.analyses.lastHostPath != analysis.hostPath)
        return identityOfEntry(state, index, identity);
    takeIdentity(state.analyses.lastHostPath, state.analyses.lastIdentity, identity);
    return true;
}

std::string needsOf(WadAnalysis& analysis) {
    return hasWadSignature(analysis) ? familyName(wadDetailsOf(analysis).needs.family) : NO_VALUE;
}

// The title alone, from the text file beside the entry, for the order by title.
const std::string& titleOf(ProgramState& state, uint16_t index) {
    ListRow& row = state.list.shown[index];
    // A row already read has its title from readRow. titleRead is separate from the title because
    // an empty one is a valid result, and without the flag the sort would read the text file again
    // at each comparison.
    if (!row.read && !row.titleRead) {
        row.title = cp437OfUtf8(escapedForTerminal(readTextTitle(dosNameOf(state, index)).title));
        row.titleRead = true;
    }
    return row.title;
}

// What the row shows: from the index when it holds the file as it is,
// else from an analysis, which the index then keeps.
void readRow(ProgramState& state, uint16_t index) {
    ListRow& row = state.list.shown[index];
    if (row.read) return;
    // Set before the work, so a row is read once, whatever comes of it, until orderTheList clears
    // it.
    row.read = true;
    row.name = cp437OfUtf8(escapedForTerminal(hostNameOf(state, index)));
    IndexedFile identity, summary;
    CollectionIndex* kept = indexOfTheScreen(state);
    // The index answers only for the file's present identity; when that cannot be had, or the
    // index does not hold it, the WAD is analysed below.
    if (kept && identityOfEntry(state, index, identity) && indexedSummaryOf(*kept, identity, summary)) {
        row.title = cp437OfUtf8(escapedForTerminal(summary.title));
        row.needs = summary.needs;
        return;
    }
    std::shared_ptr<WadAnalysis> analysis = analysisOfListedFile(state.analyses, dosNameOf(state, index));
    row.title = cp437OfUtf8(escapedForTerminal(wadDetailsOf(*analysis).text.title));
    row.needs = needsOf(*analysis);
    keepInTheIndex(state, index, *analysis);
}

size_t positionOf(const ProgramState& state, uint16_t index) {
    const std::vector<uint16_t>& rows = state.list.rows;
    auto found = std::find(rows.begin(), rows.end(), index);
    // An entry not in the list counts as position 0, so the callers always get a position they can
    // divide into screens.
    return found == rows.end() ? 0 : static_cast<size_t>(found - rows.begin());
}

size_t firstRowShown(const ProgramState& state) {
    // The integer division rounds down to the start of a screen: position 30 gives 30 / 23 * 23 =
    // 23.
    return positionOf(state, state.navigation.selectedIndex) / GRID_ROWS * GRID_ROWS;
}

void drawRow(ProgramState& state, uint16_t index, int screenRow, bool highlighted) {
    // Must come first, as it fills the row that is read below.
    readRow(state, index);
    const ListRow& row = state.list.shown[index];
    TextColor color = entryColor(state, index, highlighted);
    writeTextAt(screenRow, GRID_FIRST_COLUMN, color, cutTo(row.name, LIST_NAME_WIDTH));
    writeTextAt(screenRow, LIST_TITLE_COLUMN, color, cutTo(row.title.empty() ? NO_VALUE : row.title, LIST_TITLE_WIDTH));
    writeTextAt(screenRow, LIST_NEEDS_COLUMN, color, cutTo(row.needs, LIST_NEEDS_WIDTH));
}

// Newest first for the date, largest first for the size; names and titles
// in letter order, files without a title last.
bool comesBefore(ProgramState& state, uint16_t a, uint16_t b) {
    const FileEntry& first = state.page.entries[a];
    const FileEntry& second = state.page.entries[b];
    switch (state.list.order) {
    case ListOrder::Listing: return a < b;
    case ListOrder::Name: return lowerCaseAscii(hostNameOf(state, a)) < lowerCaseAscii(hostNameOf(state, b));
    case ListOrder::Date:
        if (first.date != second.date) return first.date > second.date;
        return first.time > second.time;
    case ListOrder::Size: return first.size > second.size;
    case ListOrder::Title: {
        std::string x = lowerCaseAscii(titleOf(state, a)), y = lowerCaseAscii(titleOf(state, b));
        // When just one title is empty, the entry that has a title goes first: with x "doom" and y
        // empty this gives true, and with the two swapped it gives false.
        if (x.empty() != y.empty()) return y.empty();
        return x < y;
    }
    }
    return a < b;
}

} // namespace

bool showsLongNames(const ProgramState& state) { return state.list.area == FileArea::LongNames; }

const char* listOrderName(ListOrder order) { return ORDER_NAMES[static_cast<int>(order)]; }

void orderTheList(ProgramState& state) {
    ListView& list = state.list;
    // Drops the texts of the page before; the rows are indexed by page entry, and the same index
    // may now be another file. It has to happen before the sort, which reads titles into them.
    for (ListRow& row : list.shown) row = ListRow{};
    list.rows.resize(pageIsEmpty(state.page) ? 0 : state.page.entryCount);
    // The rows start in listing order, and the stable sort leaves entries that compare equal in
    // it.
    std::iota(list.rows.begin(), list.rows.end(), uint16_t{0});
    if (list.area == FileArea::Grid) return;
    std::stable_sort(list.rows.begin(), list.rows.end(),
                     [&](uint16_t a, uint16_t b) { return comesBefore(state, a, b); });
    // No screen starts here, so the next highlighted row written finds another screen shown and
    // draws its own in full.
    list.firstShown = SIZE_MAX;
}

void stepTheListOrder(ProgramState& state) {
    state.list.order = static_cast<ListOrder>((static_cast<int>(state.list.order) + 1) % LIST_ORDER_COUNT);
}

namespace {

void drawListFrom(ProgramState& state, size_t first) {
    blankGridArea();
    state.list.firstShown = first;
    // The last screen may have fewer rows; blankGridArea has cleared the rest. All rows are drawn
    // without highlight, and the caller writes the highlighted one afterwards.
    for (size_t at = first; at < state.list.rows.size() && at < first + GRID_ROWS; ++at)
        drawRow(state, state.list.rows[at], GRID_FIRST_ROW + static_cast<int>(at - first), false);
}

} // namespace

// "by title" at the right of the path row, where the path leaves room;
// blanks there for the grid.
void showTheOrder(const ProgramState& state) {
    std::string label = showsLongNames(state) ? std::string(ORDER_LABEL) + listOrderName(state.list.order) : "";
    // Filled from the left to the full field, so the label ends at the right edge and a shorter
    // one covers a longer one. For the grid the label is empty and the field becomes ten blanks.
    label.insert(0, ORDER_FIELD_WIDTH - label.size(), ' ');
    int column = SCREEN_COLUMNS + 1 - static_cast<int>(ORDER_FIELD_WIDTH);
    int pathEnds = PATH_TEXT_COLUMN + static_cast<int>(currentDirectoryText().size());
    // pathEnds is the first column after the path, so at least one blank stays between the two. On
    // 80 columns the field starts at 71: a path of 66 characters ends the test at 70 and the label
    // is written, one of 67 suppresses it.
    if (pathEnds < column) writeTextAt(PATH_ROW, column, TextColor::DarkGrey, label);
}

void drawList(ProgramState& state) {
    drawListFrom(state, firstRowShown(state));
    showTheOrder(state);
}

void writeListRow(ProgramState& state, uint16_t index, bool highlighted) {
    size_t position = positionOf(state, index);
    size_t screen = position / GRID_ROWS * GRID_ROWS;
    // Only a highlighted row turns the screen. An unhighlighted one that is not on it, such as the
    // row the highlight has just left, is skipped below.
    if (highlighted && screen != state.list.firstShown) drawListFrom(state, screen);
    size_t first = state.list.firstShown;
    if (position < first || position >= first + GRID_ROWS) return;
    drawRow(state, index, GRID_FIRST_ROW + static_cast<int>(position - first), highlighted);
}

uint16_t listNeighbour(const ProgramState& state, uint16_t index, int step) {
    // Signed, so that a step up from position 0 gives -1 and is caught, where an unsigned position
    // would wrap.
    long position = static_cast<long>(positionOf(state, index)) + step;
    if (position < 0 || position >= static_cast<long>(state.list.rows.size())) return index;
    return state.list.rows[static_cast<size_t>(position)];
}

int listIndexAt(const ProgramState& state, int row) {
    if (row < GRID_FIRST_ROW || row > GRID_LAST_ROW) return -1;
    size_t position = state.list.firstShown + static_cast<size_t>(row - GRID_FIRST_ROW);
    // The result is a page index, not a position in the list, so it can be used like that of
    // gridIndexAt.
    return position < state.list.rows.size() ? state.list.rows[position] : -1;
}

void keepInTheIndex(ProgramState& state, uint16_t index, WadAnalysis& analysis) {
    CollectionIndex* kept = indexOfTheScreen(state);
    IndexedFile file;
    // The path check keeps the findings of one file from being stored under another entry.
    if (kept == nullptr || !identityOfAnalysedEntry(state, index, analysis, file) || file.path != analysis.hostPath) return;
    // A file met again this run as it was is not asked of the index again.
    std::string seen = file.path + " " + std::to_string(file.size) + " " + std::to_string(file.modified);
    // The key holds size and time, so a file changed during the run gets a new key and is looked
    // at again. The insert comes first and spares the query for a key already there.
    if (!state.keptInIndex.insert(seen).second || isIndexedAsIs(*kept, file)) return;
    const WadDetails& details = wadDetailsOf(analysis);
    file.name = hostNameOf(state, index);
    file.title = details.text.title;
    file.author = details.text.author;
    file.needs = needsOf(analysis);
    file.levels = levelsWithNames(analysis.levels, details);
    file.levelCount = static_cast<int>(analysis.levels.size());
    putIndexed(*kept, file);
}

void takeTheKeptListSettings(ProgramState& state) {
    if (!state.store.database) return;
    state.list.area = settingOf(state.store, AREA_SETTING) == LONG_NAMES_SETTING ? FileArea::LongNames : FileArea::Grid;
    std::string order = settingOf(state.store, ORDER_SETTING);
    // An order that is missing or matches no name leaves the present one as it is.
    for (int i = 0; i < LIST_ORDER_COUNT; ++i)
        if (order == ORDER_NAMES[i]) state.list.order = static_cast<ListOrder>(i);
}

void keepTheListSettings(ProgramState& state) {
    if (!state.store.database) return;
    // When read back, any value other than LONG_NAMES_SETTING means the grid.
    keepSetting(state.store, AREA_SETTING, showsLongNames(state) ? LONG_NAMES_SETTING : "grid");
    keepSetting(state.store, ORDER_SETTING, listOrderName(state.list.order));
}
