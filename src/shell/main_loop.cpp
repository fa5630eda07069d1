// The main loop: one key per pass when a key is waiting, otherwise one
// mouse sample; moves of the highlight and the page, the chooser, the
// launcher and Esc.
#include "shell/main_loop.h"

#include "analysis/text_lines.h"
#include "chooser/choose_directory.h"
#include "chooser/path_row.h"
#include "filelist/file_grid.h"
#include "filelist/page_scan.h"
#include "launcher/launch_game.h"
#include "platform/console/console.h"
#include "state/config_state.h"
#include "state/file_page.h"
#include "state/navigation_state.h"
#include "levels/level_screen.h"
#include "pictures/picture_screen.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "shell/status_row.h"
#include "viewer/text_viewer.h"

#include <limits>

namespace {

constexpr uint16_t COLUMN_STEP = GRID_ROWS;      // one grid column: 23 entries
constexpr int32_t PAGE_STEP = PAGE_CAPACITY;     // one page: 161 entries
constexpr char WAD_PATTERN[] = "*.WAD";
// A page arrow acts when it is pressed and, while the button stays down
// on it, repeats as a held key does: after a delay, then at a steady rate.
constexpr uint64_t ARROW_REPEAT_DELAY_MS = 400;
constexpr uint64_t ARROW_REPEAT_INTERVAL_MS = 100;

struct ArrowHold {
    int row = 0; // the arrow's row while the button is held on it, else 0
    uint64_t nextActionAt = 0;
};

ArrowHold arrowHold;

enum class PointerMode { KeyboardAction, MouseAction };

// Hides the pointer around an action's drawing; keyboard actions only
// touch the pointer when there is a mouse.
struct HiddenPointer {
    bool touches;
    explicit HiddenPointer(PointerMode mode) : touches(mode == PointerMode::MouseAction || mouseAbsent == 0) {
        if (touches) mouseHide();
    }
    ~HiddenPointer() {
        if (touches) mouseShow();
    }
    HiddenPointer(const HiddenPointer&) = delete;
    HiddenPointer& operator=(const HiddenPointer&) = delete;
};

bool pageUsable() { return !pageIsEmpty(); }

void moveTo(uint16_t index, PointerMode mode) {
    HiddenPointer hidden(mode);
    moveHighlight(selectedIndex, index);
    selectedIndex = index;
}

void refreshPage(PointerMode mode, bool lowerSelection) {
    HiddenPointer hidden(mode);
    scanPage(pageSkip);
    drawGrid();
    if (lowerSelection && selectedIndex > entryCount - 1) selectedIndex = static_cast<uint16_t>(entryCount - 1);
    moveHighlight(selectedIndex, selectedIndex);
}

void stepPageBack(int32_t step) { pageSkip = pageSkip - step < 0 ? 0 : pageSkip - step; }

// Holding the button on ">" past the last page keeps adding; the count
// stops short of the largest 32-bit value rather than overflow.
void stepPageOn(int32_t step) {
    if (pageSkip <= std::numeric_limits<int32_t>::max() - step) pageSkip += step;
}

void chooseAndListFirstPage(PointerMode mode) {
    HiddenPointer hidden(mode);
    chooseDirectory();
    selectedIndex = 0;
    pageSkip = 0;
    scanPage(pageSkip);
    drawGrid();
    moveHighlight(selectedIndex, selectedIndex);
}

void columnLeft() {
    if (selectedIndex >= COLUMN_STEP && pageUsable()) {
        moveTo(static_cast<uint16_t>(selectedIndex - COLUMN_STEP), PointerMode::KeyboardAction);
    } else if (pageSkip > 0 && pageUsable()) {
        stepPageBack(COLUMN_STEP);
        refreshPage(PointerMode::KeyboardAction, false);
    }
}

void columnRight() {
    if (selectedIndex + COLUMN_STEP < entryCount && pageUsable()) {
        moveTo(static_cast<uint16_t>(selectedIndex + COLUMN_STEP), PointerMode::KeyboardAction);
    } else if (entryCount == PAGE_CAPACITY && pageUsable()) {
        stepPageOn(COLUMN_STEP);
        refreshPage(PointerMode::KeyboardAction, true);
    }
}

void nextPageArrow(PointerMode mode) {
    uint16_t lastColumnStart = static_cast<uint16_t>(entryCount - COLUMN_STEP); // wraps below 23 entries
    if (entryCount == PAGE_CAPACITY && pageUsable()) {
        stepPageOn(PAGE_STEP);
        refreshPage(mode, true);
    } else if (pageUsable() && lastColumnStart > selectedIndex) {
        uint16_t target = selectedIndex + COLUMN_STEP > entryCount ? static_cast<uint16_t>(entryCount - 1)
                                                                   : static_cast<uint16_t>(selectedIndex + COLUMN_STEP);
        moveTo(target, mode);
    }
}

void previousPageArrow(PointerMode mode) {
    if (pageSkip > 0 && pageUsable()) {
        stepPageBack(PAGE_STEP);
        refreshPage(mode, false);
    } else if (pageUsable()) {
        moveTo(selectedIndex < COLUMN_STEP ? 0 : static_cast<uint16_t>(selectedIndex - COLUMN_STEP), mode);
    }
}

// A file of the directory, by its place in the listing: on the page when
// it stands there, else with the page moved by whole columns to it.
void showListedFile(int32_t index) {
    if (index >= pageSkip && index < pageSkip + entryCount) {
        moveTo(static_cast<uint16_t>(index - pageSkip), PointerMode::KeyboardAction);
        return;
    }
    pageSkip = index < PAGE_CAPACITY ? 0 : index / COLUMN_STEP * COLUMN_STEP;
    selectedIndex = static_cast<uint16_t>(index - pageSkip);
    refreshPage(PointerMode::KeyboardAction, false);
}

void showFirstFile() {
    if (pageUsable()) showListedFile(0);
}

// The last page that ends with the directory's last file, as column
// steps reach it.
void showLastFile() {
    if (!pageUsable()) return;
    int32_t count = static_cast<int32_t>(listedFileNames(WAD_PATTERN).size());
    if (count == 0) return;
    int32_t last = count - 1;
    if (last >= pageSkip && last < pageSkip + entryCount) return showListedFile(last);
    int32_t beyondOnePage = count - PAGE_CAPACITY;
    pageSkip = beyondOnePage <= 0 ? 0 : (beyondOnePage + COLUMN_STEP - 1) / COLUMN_STEP * COLUMN_STEP;
    selectedIndex = static_cast<uint16_t>(last - pageSkip);
    refreshPage(PointerMode::KeyboardAction, false);
}

// Typing jumps to the next file, from the highlighted one on and round to
// the first, whose name begins with what was typed within the last second.
struct TypedSearch {
    std::string text;
    uint64_t lastAt = 0;
};

TypedSearch typedSearch;
constexpr uint64_t TYPING_PAUSE_MS = 1000;

bool startsFindWord(uint8_t code) {
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') ||
           code == '-' || code == '_' || code == '.';
}

void findTypedFile(uint8_t code) {
    uint64_t now = consoleMilliseconds();
    if (now - typedSearch.lastAt > TYPING_PAUSE_MS) typedSearch.text.clear();
    typedSearch.lastAt = now;
    typedSearch.text += lowerCaseAscii(std::string(1, static_cast<char>(code)));
    if (!pageUsable()) return;
    std::vector<ListedName> names = listedFileNames(WAD_PATTERN);
    int32_t count = static_cast<int32_t>(names.size());
    int32_t start = pageSkip + selectedIndex;
    for (int32_t step = 0; step < count; ++step) {
        int32_t index = (start + step) % count;
        if (startsWithLetters(names[index].hostName, typedSearch.text) ||
            startsWithLetters(names[index].dosName, typedSearch.text))
            return showListedFile(index);
    }
}

void markSelected() {
    HiddenPointer hidden(PointerMode::KeyboardAction);
    markHighlighted(selectedIndex);
}

EnterOutcome handleExtendedKey(uint8_t scanCode) {
    switch (scanCode) {
    case SCAN_INSERT: markSelected(); break;
    case SCAN_F1:
        chooseAndListFirstPage(PointerMode::KeyboardAction);
        break;
    case SCAN_F2:
        if (pageUsable()) {
            HiddenPointer hidden(PointerMode::KeyboardAction);
            viewCompanionText(wadFileNameOf(filePage[selectedIndex].name));
        }
        break;
    case SCAN_UP:
        if (selectedIndex > 0 && pageUsable())
            moveTo(static_cast<uint16_t>(selectedIndex - 1), PointerMode::KeyboardAction);
        break;
    case SCAN_DOWN:
        if (selectedIndex < entryCount - 1 && pageUsable())
            moveTo(static_cast<uint16_t>(selectedIndex + 1), PointerMode::KeyboardAction);
        break;
    case SCAN_LEFT:
        columnLeft();
        break;
    case SCAN_RIGHT:
        columnRight();
        break;
    case SCAN_PAGE_DOWN:
        nextPageArrow(PointerMode::KeyboardAction);
        break;
    case SCAN_PAGE_UP:
        previousPageArrow(PointerMode::KeyboardAction);
        break;
    case SCAN_HOME:
        showFirstFile();
        break;
    case SCAN_END:
        showLastFile();
        break;
    case SCAN_F3:
        if (pageUsable()) {
            HiddenPointer hidden(PointerMode::KeyboardAction);
            return viewLevels(wadFileNameOf(filePage[selectedIndex].name));
        }
        break;
    case SCAN_F4:
        if (pageUsable()) {
            HiddenPointer hidden(PointerMode::KeyboardAction);
            viewWadPictures(wadFileNameOf(filePage[selectedIndex].name));
        }
        break;
    default:
        break;
    }
    return {};
}

EnterOutcome handleKey() {
    uint8_t code = readKey();
    EnterOutcome outcome;
    if (code == KEY_EXTENDED) {
        outcome = handleExtendedKey(readKey());
    } else if (code == KEY_ENTER_CODE) {
        outcome = pressEnter(mouseAbsent, selectedIndex);
    } else if (code == KEY_ESC_CODE) {
        outcome.end = EnterEnd::Cancelled;
    } else if (code == ' ') {
        markSelected();
    } else if (startsFindWord(code)) {
        findTypedFile(code);
        return outcome;
    }
    typedSearch.text.clear();
    return outcome;
}

// The wheel over the grid pages as the arrows do; it is never a button.
void turnWheel() {
    for (int steps = takeWheelSteps(); steps != 0; steps += steps > 0 ? -1 : 1) {
        if (steps > 0) nextPageArrow(PointerMode::MouseAction);
        else previousPageArrow(PointerMode::MouseAction);
    }
}

void clickOnGrid(int index) {
    if (index < entryCount) moveTo(static_cast<uint16_t>(index), PointerMode::MouseAction);
}

void waitForAllButtonsReleased() {
    while (mouseState().buttons != 0) waitForMouseEvent(-1);
}

void actOnArrow(int row) {
    if (row == NEXT_PAGE_ARROW_ROW) nextPageArrow(PointerMode::MouseAction);
    if (row == PREVIOUS_PAGE_ARROW_ROW) previousPageArrow(PointerMode::MouseAction);
}

void holdArrow(int row) {
    uint64_t now = consoleMilliseconds();
    if (arrowHold.row != row) {
        arrowHold = ArrowHold{row, now + ARROW_REPEAT_DELAY_MS};
        actOnArrow(row);
    } else if (now >= arrowHold.nextActionAt) {
        arrowHold.nextActionAt = now + ARROW_REPEAT_INTERVAL_MS;
        actOnArrow(row);
    }
}

// Sleeps until the next input, or until a held arrow is due to repeat.
void waitForNextPass() {
    if (arrowHold.row == 0) return waitForInput(-1);
    uint64_t now = consoleMilliseconds();
    waitForInput(now >= arrowHold.nextActionAt ? 0 : static_cast<int>(arrowHold.nextActionAt - now));
}

EnterOutcome handleMouseSample() {
    turnWheel();
    MouseSample sample = mouseState();
    int row = sample.y / MOUSE_PIXELS_PER_CELL + 1;
    int columnIndex = sample.x / MOUSE_PIXELS_PER_CELL;
    if (sample.buttons & MOUSE_RIGHT) return pressEnter(mouseAbsent, selectedIndex);
    bool onArrow = onPageArrowColumn(columnIndex) && (row == NEXT_PAGE_ARROW_ROW || row == PREVIOUS_PAGE_ARROW_ROW);
    if (!(sample.buttons & MOUSE_LEFT) || !onArrow) arrowHold = ArrowHold{};
    if (!(sample.buttons & MOUSE_LEFT)) return {};
    if (onPageArrowColumn(columnIndex)) {
        if (onArrow) holdArrow(row);
        return {};
    }
    int gridIndex = gridIndexAt(row, columnIndex);
    if (row == PATH_ROW) {
        chooseAndListFirstPage(PointerMode::MouseAction);
    } else if (gridIndex >= 0 && pageUsable()) {
        clickOnGrid(gridIndex);
    }
    waitForAllButtonsReleased();
    return {};
}

// The directory of the page the status row was last filled for: the row
// names a file of it, so a screen that made another one current (the path
// line, browsing) does not fill it.
std::string statusRowDirectory;

void fillStatusRow() {
    if (currentDirectoryText() == statusRowDirectory) showStatusRow(typedSearch.text);
}

} // namespace

// Row 26 follows the highlight, and what was typed to find a file.
void updateStatusRow() {
    static uint32_t shownHighlight = 0;
    static std::string shownTyped;
    if (shownHighlight == highlightCount && shownTyped == typedSearch.text) return;
    shownHighlight = highlightCount;
    shownTyped = typedSearch.text;
    statusRowDirectory = currentDirectoryText();
    showStatusRow(typedSearch.text);
}

// Enter's refusal is shown in place and the loop goes on; anything else
// but nothing ends it.
bool endsTheLoop(const EnterOutcome& outcome) {
    return outcome.end != EnterEnd::None && outcome.end != EnterEnd::Refused;
}

EnterOutcome runMainLoop() {
    arrowHold = ArrowHold{};
    typedSearch = TypedSearch{};
    // A terminal that grows to show the status row gets it at once, on any screen.
    setStatusRowFiller(fillStatusRow);
    statusRowDirectory = currentDirectoryText();
    showStatusRow("");
    for (;;) {
        EnterOutcome outcome;
        if (keyWaiting()) {
            outcome = handleKey();
        } else if (mouseAbsent == 0) {
            outcome = handleMouseSample();
        }
        if (endsTheLoop(outcome)) return outcome;
        updateStatusRow();
        waitForNextPass();
    }
}
