// Row 1 the title, row 2 what is typed, row 3 the headings, rows 4 to 23
// an upload each, row 24 the folder of the one under the cursor or what
// the archive said, row 25 the keys.
#include "idgames/idgames_screen.h"

#include "idgames/idgames_api.h"
#include "idgames/idgames_commands.h"
#include "idgames/idgames_local.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/text/cp437.h"
#include "platform/text/escaped_text.h"
#include "platform/text/split_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Rows and columns count from 1. The 20 list rows from row 4 end at row 23, and so do a page's 21
// rows from row 3, which leaves rows 24 and 25 to the status and the keys.
constexpr int TITLE_ROW = 1;
constexpr int TYPED_ROW = 2;
constexpr int HEADING_ROW = 3;
constexpr int FIRST_ROW = 4;
constexpr int LIST_ROWS = 20;
constexpr int STATUS_ROW = 24;
constexpr int KEY_ROW = 25;
// Each column starts one blank after the field before it: the title fills columns 1 to 31 and the
// author starts at 33, and the rating's 9 characters from column 71 end at 79. A changed width
// moves the columns after it.
constexpr int TITLE_COLUMN = 1;
constexpr int AUTHOR_COLUMN = 33;
constexpr int DATE_COLUMN = 51;
constexpr int UPLOAD_SIZE_COLUMN = 62;
constexpr int RATING_COLUMN = 71;
constexpr size_t TITLE_WIDTH = 31;
constexpr size_t AUTHOR_WIDTH = 17;
constexpr size_t DATE_WIDTH = 10;
constexpr size_t UPLOAD_SIZE_WIDTH = 8;
constexpr size_t RATING_WIDTH = 9;
// With the six characters of the label and the cursor mark, the longest query takes 67 columns.
constexpr size_t LONGEST_TYPED = 60;
constexpr int PAGE_FIRST_ROW = 3;
constexpr int PAGE_ROWS = 21;
constexpr char TITLE[] = "The idgames archive";
constexpr char TYPED_LABEL[] = "Find: ";
constexpr char KEY_LINE[] = "type, Enter search or open  Up Down PgUp PgDn  F8 download  Esc back";
constexpr char PAGE_KEY_LINE[] = "Up Down PgUp PgDn Home End  F8 download and list it  Esc back";
constexpr char HINT[] = "Enter: the latest uploads; words: by title; author:, file:, text: choose.";
constexpr char FIRST_PRINTABLE = ' ';
constexpr char LAST_PRINTABLE = '~';

// The state of the list between keys. While there are files, cursor is an index into them and lies
// within the LIST_ROWS rows from top; a search replaces the files and sets both to 0.
struct IdgamesScreen {
    IdgamesService service;
    std::string typed;
    // The query the files belong to. It is compared with typed to decide whether Enter searches or
    // opens.
    std::string searched;
    // Tells an empty query that was searched, for the latest uploads, from no search yet; the two
    // strings are equal in both cases.
    bool haveSearched = false;
    std::vector<IdgamesFile> files;
    size_t cursor = 0;
    size_t top = 0;
    // While not empty, this takes the place of the folder on the status row; moving the cursor
    // clears it.
    std::string status;
};

void writeStatus(const std::string& text) {
    // The row is blanked first, so a shorter text leaves nothing of a longer one behind it.
    writeTextAt(STATUS_ROW, 1, TextColor::LightGrey, std::string(SCREEN_COLUMNS, ' '));
    writeTextAt(STATUS_ROW, 1, TextColor::LightGrey, screenFieldOf(text, SCREEN_COLUMNS));
}

void drawList(const IdgamesScreen& screen) {
    setTextColor(TextColor::LightGrey);
    clearScreen();
    writeTextAt(TITLE_ROW, 1, TextColor::DarkGrey, "F9");
    writeCentredAt(TITLE_ROW, TextColor::Red, TITLE);
    writeTextAt(TYPED_ROW, 1, TextColor::DarkGrey, TYPED_LABEL);
    // The size of the label counts its closing zero, so it is 7 for six characters, just the
    // column after the label.
    writeTextAt(TYPED_ROW, static_cast<int>(sizeof(TYPED_LABEL)), TextColor::White, screen.typed + "_");
    writeTextAt(HEADING_ROW, TITLE_COLUMN, TextColor::DarkGrey, "Title");
    writeTextAt(HEADING_ROW, AUTHOR_COLUMN, TextColor::DarkGrey, "Author");
    writeTextAt(HEADING_ROW, DATE_COLUMN, TextColor::DarkGrey, "Date");
    writeTextAt(HEADING_ROW, UPLOAD_SIZE_COLUMN, TextColor::DarkGrey, "Size");
    writeTextAt(HEADING_ROW, RATING_COLUMN, TextColor::DarkGrey, "Rating");
    for (int i = 0; i < LIST_ROWS && screen.top + static_cast<size_t>(i) < screen.files.size(); ++i) {
        size_t index = screen.top + static_cast<size_t>(i);
        const IdgamesFile& file = screen.files[index];
        TextColor color = index == screen.cursor ? TextColor::White : TextColor::LightGrey;
        int row = FIRST_ROW + i;
        writeTextAt(row, TITLE_COLUMN, color, screenFieldOf(file.title.empty() ? file.filename : file.title, TITLE_WIDTH));
        writeTextAt(row, AUTHOR_COLUMN, color, screenFieldOf(file.author, AUTHOR_WIDTH));
        writeTextAt(row, DATE_COLUMN, color, screenFieldOf(file.date, DATE_WIDTH));
        // A size of 0 and a rating without votes are passed as empty text, so they do not read as
        // a real "0 B" or a real low rating.
        writeTextAt(row, UPLOAD_SIZE_COLUMN, color, screenFieldOf(file.size > 0 ? sizeText(file.size) : "", UPLOAD_SIZE_WIDTH));
        writeTextAt(row, RATING_COLUMN, color, screenFieldOf(file.votes > 0 ? ratingText(file) : "", RATING_WIDTH));
    }
    // A message comes before the folder, and the hint shows only before the first search. The
    // folder line reads files at the cursor, so it needs a list that is not empty.
    if (!screen.status.empty()) writeStatus(screen.status);
    else if (!screen.files.empty()) writeStatus("in " + screen.files[screen.cursor].dir + screen.files[screen.cursor].filename);
    else if (!screen.haveSearched) writeStatus(HINT);
    writeTextAt(KEY_ROW, 1, TextColor::DarkGrey, KEY_LINE);
    hideCursor();
}

void search(IdgamesScreen& screen) {
    writeStatus(screen.typed.empty() ? "asking the archive for the latest uploads..." : "asking the archive...");
    // One sink serves the search and the listing after it, so Esc can give up either.
    screen.service.whileWaiting = escapeGivesUpTheWait();
    IdgamesAnswer answer = searchIdgames(screen.service, screen.typed);
    // An empty query asks for the latest uploads and has no words to look for in the listing, so a
    // refusal is then shown as it is.
    if (answer.refused && !screen.typed.empty()) {
        writeStatus(answer.failure + "; searching the mirrors' listing...");
        // The listing's answer overwrites the first one, so the refusal is saved to stay in the
        // message, whether or not the listing finds anything.
        std::string refusal = answer.failure;
        answer = searchIdgamesListing(screen.service, screen.typed);
        answer.failure = refusal + (answer.files.empty() ? "; " + answer.failure : "; found in the mirrors' listing by file name");
    }
    screen.files = std::move(answer.files);
    // Empty after a plain success, which lets the row show the folder of the first upload.
    screen.status = answer.failure;
    screen.searched = screen.typed;
    screen.haveSearched = true;
    screen.cursor = 0;
    screen.top = 0;
}

void moveCursor(IdgamesScreen& screen, long step) {
    if (screen.files.empty()) return;
    long last = static_cast<long>(screen.files.size()) - 1;
    // The sum is signed so that a step up from the top goes below 0 and is clamped instead of
    // wrapping. With 50 uploads, cursor 45 and a step of 20, the cursor stops at 49.
    screen.cursor = static_cast<size_t>(std::clamp(static_cast<long>(screen.cursor) + step, 0L, last));
    // The window moves just far enough to hold the cursor: at cursor 49 with top 26, top becomes
    // 30 and rows 30 to 49 show.
    if (screen.cursor < screen.top) screen.top = screen.cursor;
    if (screen.cursor >= screen.top + LIST_ROWS) screen.top = screen.cursor - LIST_ROWS + 1;
    if (!screen.files.empty()) screen.status.clear();
}

// The first WAD of the zip as the list shows it, to be highlighted there.
std::string firstWadOf(const std::string& zipPath) {
    std::vector<std::string> wads = archiveWadPaths(zipPath);
    return wads.empty() ? std::string() : wads.front();
}

// F8: the upload downloaded with its progress on row 24 (Esc stops it);
// the WAD to list, or empty with the reason on the row.
std::string download(IdgamesScreen& screen, const IdgamesFile& file) {
    uint64_t lastShown = 0;
    ProgressSink giveUp = escapeGivesUpTheWait();
    IdgamesDownload done = downloadIdgamesFile(screen.service, file, [&](const TransferProgress& progress) {
        // Progress is drawn at most once in 100 ms, but the sink below is asked on each report, so
        // Esc does not wait for the next drawing.
        if (consoleMilliseconds() - lastShown >= 100) {
            lastShown = consoleMilliseconds();
            writeStatus("downloading " + file.filename + ": " + transferText(progress.done, progress.total, progress.seconds) +
                        "  (Esc stops)");
        }
        return giveUp(progress);
    });
    if (!done.failure.empty()) {
        screen.status = done.failure;
        writeStatus(done.failure);
        return {};
    }
    std::string wad = firstWadOf(done.path);
    // The download itself succeeded here. The empty result keeps the caller on its screen, with
    // the reason in the status.
    if (wad.empty()) {
        screen.status = file.filename + " holds no WAD";
        writeStatus(screen.status);
    }
    return wad;
}

// The upload's page: what the archive says of it, its reviews, then its
// text file, scrolled as F2 scrolls a text.
std::vector<std::string> pageLines(IdgamesScreen& screen, const IdgamesFile& file) {
    std::vector<std::string> text;
    // Splits a paragraph at its line ends and wraps each line to the screen, so one entry of text
    // is one row and scrolling can count entries.
    auto add = [&](const std::string& paragraph) {
        for (const std::string& line : splitAt(paragraph, "\n", EmptyParts::Keep))
            for (const std::string& row : wrappedLines(line, SCREEN_COLUMNS)) text.push_back(row);
        if (paragraph.empty()) text.emplace_back();
    };
    add("By " + (file.author.empty() ? std::string("-") : file.author) + ", " + (file.date.empty() ? "-" : file.date) +
        ", " + sizeText(file.size) + ", rated " + ratingText(file) + ", in " + file.dir + file.filename);
    add("");
    if (!file.description.empty()) {
        add(file.description);
        add("");
    }
    for (const IdgamesReview& review : file.reviews) add((review.username.empty() ? "-" : review.username) + " (" +
                                                         std::to_string(review.vote) + "): " + textOfHtml(review.text));
    if (!file.reviews.empty()) add("");
    // Written before the request because the fetch blocks; the page itself is drawn only after
    // this method returns.
    writeStatus("fetching the text file...");
    screen.service.whileWaiting = escapeGivesUpTheWait();
    std::string failure;
    std::string body = fetchIdgamesText(screen.service, file, failure);
    // A failed fetch becomes a line of the page, so the details and reviews above it can still be
    // read.
    add(failure.empty() ? body : "The text file could not be had: " + failure);
    for (std::string& line : text) {
        // Text files with DOS line ends keep a carriage return after the split at "\n"; it is
        // dropped before the row is made fit for the screen.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = screenFieldOf(line, SCREEN_COLUMNS);
        if (line == "-") line.clear();
    }
    return text;
}

void drawPage(const IdgamesFile& file, const std::vector<std::string>& lines, size_t top, const std::string& status) {
    setTextColor(TextColor::LightGrey);
    clearScreen();
    writeTextAt(TITLE_ROW, 1, TextColor::DarkGrey, "F9");
    // Eight columns less than the screen keep a long centred title off the "F9" in the corner.
    writeCentredAt(TITLE_ROW, TextColor::Red, screenFieldOf(file.title.empty() ? file.filename : file.title, SCREEN_COLUMNS - 8));
    for (int i = 0; i < PAGE_ROWS && top + static_cast<size_t>(i) < lines.size(); ++i)
        writeTextAt(PAGE_FIRST_ROW + i, 1, TextColor::LightGrey, lines[top + static_cast<size_t>(i)]);
    writeStatus(status);
    writeTextAt(KEY_ROW, 1, TextColor::DarkGrey, PAGE_KEY_LINE);
    hideCursor();
}

// The page of the upload under the cursor; the WAD to list when F8
// downloaded it, else empty.
std::string viewPage(IdgamesScreen& screen) {
    // A copy, since the fuller record replaces it below while the list keeps its short one.
    IdgamesFile file = screen.files[screen.cursor];
    // A search gives short records; the page wants the reviews and the rest.
    screen.service.whileWaiting = escapeGivesUpTheWait();
    writeStatus("asking the archive...");
    IdgamesAnswer whole = getIdgamesFile(screen.service, file.dir + file.filename);
    // When the archive gives no record, the short one is kept and the page opens with what the
    // search told.
    if (!whole.files.empty()) file = whole.files.front();
    std::vector<std::string> lines = pageLines(screen, file);
    size_t top = 0;
    std::string status = "in " + file.dir + file.filename;
    for (;;) {
        drawPage(file, lines, top, status);
        auto [code, scan] = nextKeyPress();
        // The highest top that still fills the page: 30 lines give 9, and 21 or fewer give 0, so
        // nothing scrolls.
        size_t last = lines.size() > PAGE_ROWS ? lines.size() - PAGE_ROWS : 0;
        if (code == KEY_ESC_CODE || scan == SCAN_F9) return {};
        if (scan == SCAN_UP && top > 0) --top;
        if (scan == SCAN_DOWN && top < last) ++top;
        if (scan == SCAN_PAGE_UP) top = top > PAGE_ROWS ? top - PAGE_ROWS : 0;
        if (scan == SCAN_PAGE_DOWN) top = std::min(last, top + PAGE_ROWS);
        if (scan == SCAN_HOME) top = 0;
        if (scan == SCAN_END) top = last;
        if (scan == SCAN_F8 || code == 'd' || code == 'D') {
            std::string wad = download(screen, file);
            if (!wad.empty()) return wad;
            // A failed download leaves the page open, with the reason in place of the folder.
            status = screen.status;
        }
    }
}

} // namespace

std::string viewIdgames(ProgramState& state) {
    // Taken before anything is drawn, and put back after the loop whether or not a WAD was chosen.
    ScreenSnapshot before = takeScreenSnapshot();
    hideRowOnShortTerminal(SCREEN_ROWS);
    IdgamesScreen screen;
    screen.service = idgamesService(state.setup.archive);
    std::string chosen;
    for (bool viewing = true; viewing;) {
        drawList(screen);
        auto [code, scan] = nextKeyPress();
        if (code == KEY_ESC_CODE || scan == SCAN_F9) viewing = false;
        if (scan == SCAN_UP) moveCursor(screen, -1);
        if (scan == SCAN_DOWN) moveCursor(screen, 1);
        if (scan == SCAN_PAGE_UP) moveCursor(screen, -LIST_ROWS);
        if (scan == SCAN_PAGE_DOWN) moveCursor(screen, LIST_ROWS);
        if (code == KEY_BACKSPACE_CODE && !screen.typed.empty()) screen.typed.pop_back();
        if (code >= FIRST_PRINTABLE && code <= LAST_PRINTABLE && screen.typed.size() < LONGEST_TYPED)
            screen.typed += static_cast<char>(code);
        // Worked out after the key has changed the query. Enter searches when the query differs
        // from the one searched, or before any search; otherwise it opens the upload under the
        // cursor.
        bool current = screen.haveSearched && screen.typed == screen.searched;
        if (code == KEY_ENTER_CODE && !current) search(screen);
        else if (code == KEY_ENTER_CODE && !screen.files.empty()) chosen = viewPage(screen);
        // Only F8 downloads from the list, since the letter d, which also works on a page, is part
        // of the query here.
        if (scan == SCAN_F8 && !screen.files.empty()) chosen = download(screen, screen.files[screen.cursor]);
        // Leaving a page with Esc, or a failed download, gives an empty path, and the list goes
        // on.
        if (!chosen.empty()) viewing = false;
    }
    restoreScreen(before);
    return chosen;
}
