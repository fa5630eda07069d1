// The text viewer: row 1 the name, rows 2 to 24 the text, row 25 the keys
// and the position; the arrows, the page keys, Home, End and the wheel scroll.
#include "viewer/text_viewer.h"

#include "platform/console/console.h"
#include "platform/console/cp437.h"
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

struct Viewer {
    std::string title;
    std::string message; // shown instead of the text when there is none
    TextRows rows;
    size_t top = 0;
};

std::string positionText(const Viewer& viewer) {
    size_t count = viewer.rows.starts.size();
    size_t last = std::min(viewer.top + TEXT_ROWS_SHOWN, count);
    return "line " + std::to_string(viewer.top + 1) + "-" + std::to_string(last) + " of " + std::to_string(count) +
           (viewer.rows.complete ? "" : "+");
}

void drawViewer(Viewer& viewer) {
    setTextColor(TextColor::LightGrey);
    clearScreen();
    writeTextAt(NAME_ROW, 1, TextColor::DarkGrey, "F2");
    writeTextAt(NAME_ROW, (SCREEN_COLUMNS - static_cast<int>(viewer.title.size())) / 2 + 1, TextColor::Red, viewer.title);
    writeTextAt(KEY_ROW, 1, TextColor::DarkGrey, KEY_LINE);
    if (viewer.rows.file == nullptr) {
        writeTextAt(FIRST_TEXT_ROW, 1, TextColor::LightGrey, viewer.message.substr(0, SCREEN_COLUMNS));
        hideCursor();
        return;
    }
    findRows(viewer.rows, viewer.top + TEXT_ROWS_SHOWN + 1);
    for (int i = 0; i < TEXT_ROWS_SHOWN && viewer.top + i < viewer.rows.starts.size(); ++i)
        writeTextAt(FIRST_TEXT_ROW + i, 1, TextColor::LightGrey, rowText(viewer.rows, viewer.top + i));
    std::string position = positionText(viewer);
    writeTextAt(KEY_ROW, SCREEN_COLUMNS - static_cast<int>(position.size()), TextColor::LightGrey, position);
    hideCursor();
}

size_t lastTop(Viewer& viewer) {
    size_t count = viewer.rows.starts.size();
    return count > TEXT_ROWS_SHOWN ? count - TEXT_ROWS_SHOWN : 0;
}

void scrollBy(Viewer& viewer, long rows) {
    if (viewer.rows.file == nullptr) return;
    long wanted = static_cast<long>(viewer.top) + rows;
    if (wanted < 0) wanted = 0;
    findRows(viewer.rows, static_cast<size_t>(wanted) + TEXT_ROWS_SHOWN);
    viewer.top = std::min(static_cast<size_t>(wanted), lastTop(viewer));
}

// Rows are found in batches, and a key typed meanwhile (Esc, say) stops
// the search at once: End on a huge text leaves the rows found so far.
constexpr size_t ROWS_PER_BATCH = 1u << 16;

void scrollToEnd(Viewer& viewer) {
    if (viewer.rows.file == nullptr) return;
    do findRows(viewer.rows, viewer.rows.starts.size() + ROWS_PER_BATCH);
    while (!viewer.rows.complete && !keyWaiting());
    viewer.top = lastTop(viewer);
}

enum class KeyOutcome { Leave, Scrolled, Ignored };

// A key the viewer ignores costs no redraw: a pasted megabyte of them must
// not keep Esc waiting.
KeyOutcome handleKey(Viewer& viewer) {
    uint8_t code = readKey();
    if (code == KEY_ESC_CODE) return KeyOutcome::Leave;
    if (code != KEY_EXTENDED) return KeyOutcome::Ignored;
    size_t top = viewer.top;
    size_t found = viewer.rows.starts.size();
    switch (readKey()) {
    case SCAN_F2: return KeyOutcome::Leave;
    case SCAN_UP: scrollBy(viewer, -1); break;
    case SCAN_DOWN: scrollBy(viewer, 1); break;
    case SCAN_PAGE_UP: scrollBy(viewer, -TEXT_ROWS_SHOWN); break;
    case SCAN_PAGE_DOWN: scrollBy(viewer, TEXT_ROWS_SHOWN); break;
    case SCAN_HOME: viewer.top = 0; break;
    case SCAN_END: scrollToEnd(viewer); break;
    default: break;
    }
    // Rows found on the way change the position shown, too.
    bool moved = viewer.top != top || viewer.rows.starts.size() != found;
    return moved ? KeyOutcome::Scrolled : KeyOutcome::Ignored;
}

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
}

// Closes the text however the viewer is left.
struct OpenText {
    Viewer& viewer;
    ~OpenText() { closeFile(viewer.rows.file); }
};

} // namespace

void viewCompanionText(const std::string& wadFileName) {
    ScreenSnapshot before = takeScreenSnapshot();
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
            size_t top = viewer.top;
            scrollBy(viewer, static_cast<long>(steps) * ROWS_PER_WHEEL_STEP);
            if (viewer.top != top) outcome = KeyOutcome::Scrolled;
        } else {
            waitForInput(-1);
            continue;
        }
        viewing = outcome != KeyOutcome::Leave;
        if (outcome == KeyOutcome::Scrolled) drawViewer(viewer);
    }
    restoreScreen(before);
}
