// The search screen: row 1 its title, row 2 what is typed, row 3 the
// headings, rows 4 to 23 a match each, row 24 the folder of the match under
// the cursor, row 25 the keys and how many files the index holds.
#include "search/search_screen.h"

#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"
#include "collection/collection_indexing.h"
#include "store/collection_index.h"

#include <vector>

namespace {

// Each key press runs through one loop in viewSearch, which changes a SearchScreen and redraws the
// whole screen from it. Changed text goes to searchAgain, which replaces the matches and puts the
// cursor back on the first; a cursor move alone keeps the matches. Drawing only reads that state,
// so a search has to come before the redraw that shows it. The main loop lists the chosen file
// once the screen is back, and does nothing for an empty result.
constexpr int TITLE_ROW = 1;
constexpr int TYPED_ROW = 2;
constexpr int HEADING_ROW = 3;
constexpr int FIRST_ROW = 4;
// Also the limit given to the index search: 4 + 20 - 1 = 23, so the last match ends just above
// FOLDER_ROW. Raising it alone would draw matches over the folder and key rows.
constexpr int MATCH_ROWS = 20;
constexpr int FOLDER_ROW = 24;
constexpr int KEY_ROW = 25;
constexpr int NAME_COLUMN = 1;
constexpr int TITLE_COLUMN = 21;
constexpr int AUTHOR_COLUMN = 44;
constexpr int NEEDS_COLUMN = 60;
constexpr int LEVELS_COLUMN = 74;
// Each width stops one cell short of the next column: a name fills columns 1 to 19, 20 stays blank
// and the title starts at 21.
constexpr size_t NAME_WIDTH = 19;
constexpr size_t TITLE_WIDTH = 22;
constexpr size_t AUTHOR_WIDTH = 15;
constexpr size_t NEEDS_WIDTH = 13;
// With the label in columns 1 to 6, 60 characters end at column 66 and the "_" stands at 67.
constexpr size_t LONGEST_TYPED = 60;
constexpr char TITLE[] = "Search the collection";
constexpr char TYPED_LABEL[] = "Find: ";
constexpr char KEY_LINE[] = "type words  Up Down  Enter go to the file  Esc back";
constexpr char NO_INDEX[] = "No index yet: kerdal --index DIRECTORY makes one of every WAD below it.";
constexpr char NO_MATCH[] = "No indexed file holds every word.";
constexpr char FIRST_PRINTABLE = ' ';
constexpr char LAST_PRINTABLE = '~';

// The cursor is an index into matches: below their count, or 0 when there are none. The index is
// held by reference and must outlive the screen.
struct SearchScreen {
    CollectionIndex& index;
    size_t indexed = 0;
    std::string typed = {};
    std::vector<IndexedFile> matches = {};
    size_t cursor = 0;
};

void drawMatch(const SearchScreen& screen, size_t index) {
    const IndexedFile& file = screen.matches[index];
    int row = FIRST_ROW + static_cast<int>(index);
    TextColor color = index == screen.cursor ? TextColor::White : TextColor::LightGrey;
    writeTextAt(row, NAME_COLUMN, color, screenFieldOf(file.name, NAME_WIDTH));
    writeTextAt(row, TITLE_COLUMN, color, screenFieldOf(file.title, TITLE_WIDTH));
    writeTextAt(row, AUTHOR_COLUMN, color, screenFieldOf(file.author, AUTHOR_WIDTH));
    writeTextAt(row, NEEDS_COLUMN, color, screenFieldOf(file.needs, NEEDS_WIDTH));
    writeTextAt(row, LEVELS_COLUMN, color, std::to_string(file.levelCount));
}

void drawSearchScreen(const SearchScreen& screen) {
    setTextColor(TextColor::LightGrey);
    clearScreen();
    writeTextAt(TITLE_ROW, 1, TextColor::DarkGrey, "/");
    writeCentredAt(TITLE_ROW, TextColor::Red, TITLE);
    writeTextAt(TYPED_ROW, 1, TextColor::DarkGrey, TYPED_LABEL);
    // sizeof counts the closing NUL, so the six characters of the label give 7, the first column
    // after it.
    writeTextAt(TYPED_ROW, static_cast<int>(sizeof(TYPED_LABEL)), TextColor::White, screen.typed + "_");
    writeTextAt(HEADING_ROW, NAME_COLUMN, TextColor::DarkGrey, "File");
    writeTextAt(HEADING_ROW, TITLE_COLUMN, TextColor::DarkGrey, "Title");
    writeTextAt(HEADING_ROW, AUTHOR_COLUMN, TextColor::DarkGrey, "Author");
    writeTextAt(HEADING_ROW, NEEDS_COLUMN, TextColor::DarkGrey, "Needs");
    writeTextAt(HEADING_ROW, LEVELS_COLUMN, TextColor::DarkGrey, "Levels");
    // An index that is open but holds no files gets the same row as a missing one; the index's own
    // note, when it has one, replaces the general advice.
    if (screen.index.database == nullptr || screen.indexed == 0)
        writeTextAt(FIRST_ROW, NAME_COLUMN, TextColor::LightGrey,
                    screen.index.note.empty() ? std::string(NO_INDEX) : cp437OfUtf8(escapedForTerminal(screen.index.note)));
    else if (!screen.typed.empty() && screen.matches.empty())
        writeTextAt(FIRST_ROW, NAME_COLUMN, TextColor::LightGrey, NO_MATCH);
    for (size_t index = 0; index < screen.matches.size(); ++index) drawMatch(screen, index);
    if (!screen.matches.empty()) {
        std::string folder = "in " + hostDirectoryOf(screen.matches[screen.cursor].path);
        writeTextAt(FOLDER_ROW, NAME_COLUMN, TextColor::DarkGrey, screenFieldOf(folder, SCREEN_COLUMNS));
    }
    writeTextAt(KEY_ROW, 1, TextColor::DarkGrey, KEY_LINE);
    std::string count = std::to_string(screen.indexed) + (screen.indexed == 1 ? " file indexed" : " files indexed");
    // The last cell is never written: a terminal would scroll.
    if (screen.index.database) writeTextAt(KEY_ROW, SCREEN_COLUMNS - static_cast<int>(count.size()), TextColor::LightGrey, count);
    hideCursor();
}

void searchAgain(SearchScreen& screen) {
    screen.matches = screen.index.database ? searchIndex(screen.index, withThePortsHere(screen.typed), MATCH_ROWS)
                                           : std::vector<IndexedFile>{};
    // The old cursor could lie past the end of a shorter list of matches.
    screen.cursor = 0;
}

} // namespace

std::string viewSearch(ProgramState& state) {
    ScreenSnapshot before = takeScreenSnapshot();
    hideRowOnShortTerminal(SCREEN_ROWS);
    SearchScreen screen{screenIndex(state)};
    if (screen.index.database) screen.indexed = indexedCount(screen.index);
    drawSearchScreen(screen);
    std::string chosen;
    for (bool viewing = true; viewing;) {
        auto [code, scan] = nextKeyPress();
        // The values before the key, compared below, so that a key that changes nothing, such as
        // Up on the first match, causes neither a search nor a redraw.
        size_t cursor = screen.cursor;
        std::string typed = screen.typed;
        if (code == KEY_ESC_CODE) viewing = false;
        if (scan == SCAN_UP && screen.cursor > 0) --screen.cursor;
        // Adding 1 to the cursor rather than taking 1 from the size matters with no matches: the
        // unsigned 0 - 1 would wrap to a huge limit.
        if (scan == SCAN_DOWN && screen.cursor + 1 < screen.matches.size()) ++screen.cursor;
        if (code == KEY_BACKSPACE_CODE && !screen.typed.empty()) screen.typed.pop_back();
        if (code >= FIRST_PRINTABLE && code <= LAST_PRINTABLE && screen.typed.size() < LONGEST_TYPED)
            screen.typed += static_cast<char>(code);
        if (code == KEY_ENTER_CODE && !screen.matches.empty()) {
            // The path is copied out of the matches; with no matches Enter does nothing and the
            // screen stays.
            chosen = screen.matches[screen.cursor].path;
            viewing = false;
        }
        if (screen.typed != typed) searchAgain(screen);
        // Both are compared because a new search can leave the cursor at 0 while the text and
        // matches differ.
        if (viewing && (screen.cursor != cursor || screen.typed != typed)) drawSearchScreen(screen);
    }
    restoreScreen(before);
    return chosen;
}
