// The text viewer: row 1 the name, rows 2 to 24 the text, row 25 the keys
// and the position; the arrows, the page keys, Home, End and the wheel scroll.
#include "viewer/text_viewer.h"

#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/dos/dos.h"
#include "viewer/text_rows.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int NAME_ROW = 1;
constexpr int FIRST_TEXT_ROW = 2;
constexpr int TEXT_ROWS_SHOWN = 23;
constexpr int KEY_ROW = 25;
constexpr int ROWS_PER_WHEEL_STEP = 3;
constexpr char KEY_LINE[] = "Up Down PgUp PgDn Home End  Esc back";

// Rows are counted from the start of the text, or, after End on a text
// too long to count at once, placed from its end without their numbers.
struct Viewer {
    std::string title;
    std::string message; // shown instead of the text when there is none
    TextRows rows;
    uint64_t top = 0;         // the top row's number, counted from the start
    bool fromEnd = false;     // the rows shown are placed from the end
    uint64_t topStart = 0;    // where the top row begins, when placed from the end
    uint64_t lastTopStart = 0;
    uint64_t textEnd = 0;
};

// End counts the rows of at most this much more text, a few hundredths of
// a second at worst (a tab or a UTF-8 character on every line); a longer
// text is shown from its end at once, as pagers do.
constexpr uint64_t TEXT_COUNTED_AT_END = 4u << 20;

// Where the shown rows begin, at most 23.
std::vector<uint64_t> shownRowStarts(Viewer& viewer) {
    std::vector<uint64_t> starts;
    uint64_t position = viewer.topStart;
    if (!viewer.fromEnd) {
        findRows(viewer.rows, viewer.top + TEXT_ROWS_SHOWN + 1);
        if (viewer.top >= viewer.rows.known) return starts;
        position = rowStart(viewer.rows, viewer.top);
    }
    for (;;) {
        starts.push_back(position);
        if (starts.size() == TEXT_ROWS_SHOWN) break;
        if (!viewer.fromEnd && viewer.top + starts.size() >= viewer.rows.known) break;
        RowStep step = stepRow(viewer.rows, position);
        if (step.last || (viewer.fromEnd && step.next >= viewer.textEnd)) break;
        position = step.next;
    }
    return starts;
}

// From the end the rows' numbers are not known: the position is the share
// of the text down to the bottom row's end.
std::string positionText(Viewer& viewer, const std::vector<uint64_t>& starts) {
    if (viewer.fromEnd) {
        uint64_t bottomEnd = starts.empty() ? viewer.textEnd : stepRow(viewer.rows, starts.back()).next;
        uint64_t shown = viewer.textEnd == 0 ? 100 : std::min<uint64_t>(bottomEnd, viewer.textEnd) * 100 / viewer.textEnd;
        return std::to_string(shown) + "%";
    }
    uint64_t count = viewer.rows.known;
    uint64_t last = std::min<uint64_t>(viewer.top + TEXT_ROWS_SHOWN, count);
    return "line " + std::to_string(viewer.top + 1) + "-" + std::to_string(last) + " of " + std::to_string(count) +
           (viewer.rows.complete ? "" : "+");
}

void drawViewer(Viewer& viewer) {
    setTextColor(TextColor::LightGrey);
    clearScreen();
    writeTextAt(NAME_ROW, 1, TextColor::DarkGrey, "F2");
    writeCentredAt(NAME_ROW, TextColor::Red, viewer.title);
    writeTextAt(KEY_ROW, 1, TextColor::DarkGrey, KEY_LINE);
    if (viewer.rows.file == nullptr) {
        writeTextAt(FIRST_TEXT_ROW, 1, TextColor::LightGrey, viewer.message.substr(0, SCREEN_COLUMNS));
        hideCursor();
        return;
    }
    std::vector<uint64_t> starts = shownRowStarts(viewer);
    for (size_t i = 0; i < starts.size(); ++i)
        writeTextAt(FIRST_TEXT_ROW + static_cast<int>(i), 1, TextColor::LightGrey, rowTextAt(viewer.rows, starts[i]));
    std::string position = positionText(viewer, starts);
    writeTextAt(KEY_ROW, SCREEN_COLUMNS - static_cast<int>(position.size()), TextColor::LightGrey, position);
    hideCursor();
}

uint64_t lastTop(const Viewer& viewer) {
    uint64_t count = viewer.rows.known;
    return count > TEXT_ROWS_SHOWN ? count - TEXT_ROWS_SHOWN : 0;
}

void showFromStart(Viewer& viewer, uint64_t top) {
    viewer.fromEnd = false;
    viewer.top = top;
}

// Rows placed from the end move one by one; back at the text's start they
// are counted again.
void scrollFromEndBy(Viewer& viewer, long rows) {
    for (; rows < 0 && viewer.topStart > 0; ++rows) viewer.topStart = previousRowStart(viewer.rows, viewer.topStart);
    for (; rows > 0 && viewer.topStart < viewer.lastTopStart; --rows) viewer.topStart = stepRow(viewer.rows, viewer.topStart).next;
    if (viewer.topStart == 0) showFromStart(viewer, 0);
}

void scrollBy(Viewer& viewer, long rows) {
    if (viewer.rows.file == nullptr) return;
    if (viewer.fromEnd) return scrollFromEndBy(viewer, rows);
    long wanted = static_cast<long>(viewer.top) + rows;
    if (wanted < 0) wanted = 0;
    findRows(viewer.rows, static_cast<uint64_t>(wanted) + TEXT_ROWS_SHOWN);
    viewer.top = std::min(static_cast<uint64_t>(wanted), lastTop(viewer));
}

// The last screen from the end of the file: the row that ends the text and
// the 22 before it.
void showFromEnd(Viewer& viewer) {
    viewer.textEnd = textEndFromFileEnd(viewer.rows);
    uint64_t start = viewer.textEnd;
    for (int i = 0; i < TEXT_ROWS_SHOWN && start > 0; ++i) start = previousRowStart(viewer.rows, start);
    if (start == 0) return showFromStart(viewer, 0);
    viewer.fromEnd = true;
    viewer.topStart = viewer.lastTopStart = start;
}

// Rows are found in batches, and a key typed meanwhile (Esc, say) stops
// the search at once: End on a huge text leaves the rows found so far.
constexpr uint64_t ROWS_PER_BATCH = 1u << 16;

void scrollToEnd(Viewer& viewer) {
    if (viewer.rows.file == nullptr) return;
    uint64_t length = fileLength(viewer.rows.file);
    uint64_t uncounted = length > viewer.rows.lastKnownStart ? length - viewer.rows.lastKnownStart : 0;
    if (!viewer.rows.complete && uncounted > TEXT_COUNTED_AT_END) return showFromEnd(viewer);
    do findRows(viewer.rows, viewer.rows.known + ROWS_PER_BATCH);
    while (!viewer.rows.complete && !keyWaiting());
    showFromStart(viewer, lastTop(viewer));
}

enum class KeyOutcome { Leave, Scrolled, Ignored };

// What the screen shows of the text; rows found on the way change the
// position shown, too.
struct Place {
    uint64_t top;
    bool fromEnd;
    uint64_t topStart;
    uint64_t known;
    bool operator==(const Place&) const = default;
};

Place placeOf(const Viewer& viewer) { return {viewer.top, viewer.fromEnd, viewer.topStart, viewer.rows.known}; }

// A key the viewer ignores costs no redraw: a pasted megabyte of them must
// not keep Esc waiting.
KeyOutcome handleKey(Viewer& viewer) {
    uint8_t code = readKey();
    if (code == KEY_ESC_CODE) return KeyOutcome::Leave;
    if (code != KEY_EXTENDED) return KeyOutcome::Ignored;
    Place before = placeOf(viewer);
    switch (readKey()) {
    case SCAN_F2: return KeyOutcome::Leave;
    case SCAN_UP: scrollBy(viewer, -1); break;
    case SCAN_DOWN: scrollBy(viewer, 1); break;
    case SCAN_PAGE_UP: scrollBy(viewer, -TEXT_ROWS_SHOWN); break;
    case SCAN_PAGE_DOWN: scrollBy(viewer, TEXT_ROWS_SHOWN); break;
    case SCAN_HOME: showFromStart(viewer, 0); break;
    case SCAN_END: scrollToEnd(viewer); break;
    default: break;
    }
    return placeOf(viewer) == before ? KeyOutcome::Ignored : KeyOutcome::Scrolled;
}

constexpr uint64_t COUNTED_TEXT_BYTES = 256 * 1024;

void openText(Viewer& viewer, const std::string& wadFileName) {
    std::string lookedFor;
    std::string textName = companionTextFile(wadFileName, lookedFor);
    viewer.title = textName.empty() ? wadFileName : textName;
    if (textName.empty()) {
        viewer.message = "No text file: looked for " + cp437OfUtf8(lookedFor);
        return;
    }
    DosFile* file = openFile(textName.c_str(), "rb");
    if (file == nullptr) {
        viewer.message = textName + " cannot be read: " + openFailureReason();
        return;
    }
    startTextRows(viewer.rows, file);
    // A text of the usual size is counted at once, so the position says its
    // whole length from the first screen on.
    if (fileLength(file) <= COUNTED_TEXT_BYTES) findRows(viewer.rows, UINT64_MAX);
}

// Closes the text however the viewer is left.
struct OpenText {
    Viewer& viewer;
    ~OpenText() { closeFile(viewer.rows.file); }
};

} // namespace

void viewCompanionText(const std::string& wadFileName) {
    ScreenSnapshot before = takeScreenSnapshot();
    // On 24 rows the row that names the file stays; the bottom row gives way.
    hideRowOnShortTerminal(SCREEN_ROWS);
    Viewer viewer;
    openText(viewer, wadFileName);
    OpenText closer{viewer};
    drawViewer(viewer);
    for (bool viewing = true; viewing;) {
        discardMouseEvents();
        KeyOutcome outcome = KeyOutcome::Ignored;
        if (keyWaiting()) {
            outcome = handleKey(viewer);
        } else if (int steps = takeWheelSteps(); steps != 0) {
            Place before = placeOf(viewer);
            scrollBy(viewer, static_cast<long>(steps) * ROWS_PER_WHEEL_STEP);
            if (!(placeOf(viewer) == before)) outcome = KeyOutcome::Scrolled;
        } else {
            waitForInput(-1);
            continue;
        }
        viewing = outcome != KeyOutcome::Leave;
        if (outcome == KeyOutcome::Scrolled) drawViewer(viewer);
    }
    restoreScreen(before);
}
