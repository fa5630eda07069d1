// The main loop: one key per pass when a key is waiting, otherwise one
// mouse sample; moves of the highlight and the page, the chooser, the
// launcher and Esc.
#include "shell/main_loop.h"

#include "analysis/text_lines.h"
#include "chooser/choose_directory.h"
#include "chooser/path_row.h"
#include "filelist/file_grid.h"
#include "filelist/long_names.h"
#include "idgames/idgames_screen.h"
#include "filelist/page_scan.h"
#include "launcher/launch_game.h"
#include "platform/console/console.h"
#include "levels/level_screen.h"
#include "pictures/picture_screen.h"
#include "platform/archive/zip_archive.h"
#include "platform/text/host_paths.h"
#include "recent/recent_screen.h"
#include "search/search_screen.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "shell/status_row.h"
#include "viewer/text_viewer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr uint16_t COLUMN_STEP = GRID_ROWS;      // one grid column: 23 entries
constexpr int32_t PAGE_STEP = PAGE_CAPACITY;     // one page: 161 entries
constexpr char WAD_PATTERN[] = "*.WAD";
// A page arrow acts when it is pressed and, while the button stays down
// on it, repeats as a held key does: after a delay, then at a steady rate.
constexpr uint64_t ARROW_REPEAT_DELAY_MS = 400;
constexpr uint64_t ARROW_REPEAT_INTERVAL_MS = 100;
constexpr uint64_t TYPING_PAUSE_MS = 1000;

enum class PointerMode { KeyboardAction, MouseAction };

// Hides the pointer around an action's drawing; keyboard actions only
// touch the pointer when there is a mouse.
struct HiddenPointer {
    bool touches;
    HiddenPointer(const ProgramState& state, PointerMode mode)
        : touches(mode == PointerMode::MouseAction || state.setup.mouseAbsent == 0) {
        if (touches) mouseHide();
    }
    ~HiddenPointer() {
        if (touches) mouseShow();
    }
    HiddenPointer(const HiddenPointer&) = delete;
    HiddenPointer& operator=(const HiddenPointer&) = delete;
};

bool pageUsable(const ProgramState& state) { return !pageIsEmpty(state.page); }

void moveTo(ProgramState& state, uint16_t index, PointerMode mode) {
    HiddenPointer hidden(state, mode);
    moveHighlight(state, state.navigation.selectedIndex, index);
    state.navigation.selectedIndex = index;
}

void refreshPage(ProgramState& state, PointerMode mode, bool lowerSelection) {
    HiddenPointer hidden(state, mode);
    Navigation& at = state.navigation;
    scanPage(state, at.pageSkip);
    drawGrid(state);
    if (lowerSelection && at.selectedIndex > state.page.entryCount - 1)
        at.selectedIndex = static_cast<uint16_t>(state.page.entryCount - 1);
    moveHighlight(state, at.selectedIndex, at.selectedIndex);
}

void stepPageBack(Navigation& at, int32_t step) { at.pageSkip = at.pageSkip - step < 0 ? 0 : at.pageSkip - step; }

// Holding the button on ">" past the last page keeps adding; the count
// stops short of the largest 32-bit value rather than overflow.
void stepPageOn(Navigation& at, int32_t step) {
    if (at.pageSkip <= std::numeric_limits<int32_t>::max() - step) at.pageSkip += step;
}

void chooseAndListFirstPage(ProgramState& state, PointerMode mode) {
    HiddenPointer hidden(state, mode);
    chooseDirectory();
    state.navigation.selectedIndex = 0;
    state.navigation.pageSkip = 0;
    scanPage(state, 0);
    drawGrid(state);
    moveHighlight(state, 0, 0);
}

void columnLeft(ProgramState& state) {
    Navigation& at = state.navigation;
    if (at.selectedIndex >= COLUMN_STEP && pageUsable(state)) {
        moveTo(state, static_cast<uint16_t>(at.selectedIndex - COLUMN_STEP), PointerMode::KeyboardAction);
    } else if (at.pageSkip > 0 && pageUsable(state)) {
        stepPageBack(at, COLUMN_STEP);
        refreshPage(state, PointerMode::KeyboardAction, false);
    }
}

void columnRight(ProgramState& state) {
    Navigation& at = state.navigation;
    uint16_t entryCount = state.page.entryCount;
    if (at.selectedIndex + COLUMN_STEP < entryCount && pageUsable(state)) {
        moveTo(state, static_cast<uint16_t>(at.selectedIndex + COLUMN_STEP), PointerMode::KeyboardAction);
    } else if (entryCount == PAGE_CAPACITY && pageUsable(state)) {
        stepPageOn(at, COLUMN_STEP);
        refreshPage(state, PointerMode::KeyboardAction, true);
    }
}

void nextPageArrow(ProgramState& state, PointerMode mode) {
    Navigation& at = state.navigation;
    uint16_t entryCount = state.page.entryCount;
    uint16_t lastColumnStart = static_cast<uint16_t>(entryCount - COLUMN_STEP); // wraps below 23 entries
    if (entryCount == PAGE_CAPACITY && pageUsable(state)) {
        stepPageOn(at, PAGE_STEP);
        refreshPage(state, mode, true);
    } else if (pageUsable(state) && lastColumnStart > at.selectedIndex) {
        uint16_t target = at.selectedIndex + COLUMN_STEP > entryCount
                              ? static_cast<uint16_t>(entryCount - 1)
                              : static_cast<uint16_t>(at.selectedIndex + COLUMN_STEP);
        moveTo(state, target, mode);
    }
}

void previousPageArrow(ProgramState& state, PointerMode mode) {
    Navigation& at = state.navigation;
    if (at.pageSkip > 0 && pageUsable(state)) {
        stepPageBack(at, PAGE_STEP);
        refreshPage(state, mode, false);
    } else if (pageUsable(state)) {
        moveTo(state, at.selectedIndex < COLUMN_STEP ? 0 : static_cast<uint16_t>(at.selectedIndex - COLUMN_STEP), mode);
    }
}

// A file of the directory, by its place in the listing: on the page when
// it stands there, else with the page moved by whole columns to it.
void showListedFile(ProgramState& state, int32_t index) {
    Navigation& at = state.navigation;
    if (index >= at.pageSkip && index < at.pageSkip + state.page.entryCount) {
        moveTo(state, static_cast<uint16_t>(index - at.pageSkip), PointerMode::KeyboardAction);
        return;
    }
    at.pageSkip = index < PAGE_CAPACITY ? 0 : index / COLUMN_STEP * COLUMN_STEP;
    at.selectedIndex = static_cast<uint16_t>(index - at.pageSkip);
    refreshPage(state, PointerMode::KeyboardAction, false);
}

void showFirstFile(ProgramState& state) {
    if (pageUsable(state)) showListedFile(state, 0);
}

// The last page that ends with the directory's last file, as column
// steps reach it.
void showLastFile(ProgramState& state) {
    if (!pageUsable(state)) return;
    int32_t count = static_cast<int32_t>(listedFileNames(WAD_PATTERN).size());
    if (count == 0) return;
    Navigation& at = state.navigation;
    int32_t last = count - 1;
    if (last >= at.pageSkip && last < at.pageSkip + state.page.entryCount) return showListedFile(state, last);
    int32_t beyondOnePage = count - PAGE_CAPACITY;
    at.pageSkip = beyondOnePage <= 0 ? 0 : (beyondOnePage + COLUMN_STEP - 1) / COLUMN_STEP * COLUMN_STEP;
    at.selectedIndex = static_cast<uint16_t>(last - at.pageSkip);
    refreshPage(state, PointerMode::KeyboardAction, false);
}

bool startsFindWord(uint8_t code) {
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') ||
           code == '-' || code == '_' || code == '.';
}

// Typing jumps to the next file, from the highlighted one on and round to
// the first, whose name begins with what was typed within the last second.
void findTypedFile(ProgramState& state, uint8_t code) {
    TypedSearch& typed = state.loop.typedSearch;
    uint64_t now = consoleMilliseconds();
    if (now - typed.lastAt > TYPING_PAUSE_MS) typed.text.clear();
    typed.lastAt = now;
    typed.text += lowerCaseAscii(std::string(1, static_cast<char>(code)));
    if (!pageUsable(state)) return;
    std::vector<ListedName> names = listedFileNames(WAD_PATTERN);
    int32_t count = static_cast<int32_t>(names.size());
    int32_t start = state.navigation.pageSkip + state.navigation.selectedIndex;
    for (int32_t step = 0; step < count; ++step) {
        int32_t index = (start + step) % count;
        if (startsWithLetters(names[index].hostName, typed.text) || startsWithLetters(names[index].dosName, typed.text))
            return showListedFile(state, index);
    }
}

// The file chosen on F5: its directory listed, the file highlighted. An
// entry of an archive is listed in the archive's directory.
void goToPlayedFile(ProgramState& state, const std::string& hostPath) {
    std::string archivePath, entryName;
    bool inArchive = splitArchiveEntryPath(hostPath, archivePath, entryName);
    std::string listedPath = inArchive ? archivePath : hostPath;
    std::string listedName = inArchive ? hostBaseNameOf(archivePath) + "/" + entryName : hostBaseNameOf(hostPath);
    std::string directory = dosPathOfHostPath(hostDirectoryOf(listedPath));
    if (directory.empty()) return;
    setDrive(driveNumberOfLetter(directory[0]));
    if (changeDirectory(directory.c_str()) != 0) return;
    setTextColor(TextColor::DarkGrey);
    writePathRow(currentDirectoryText().c_str());
    std::vector<ListedName> names = listedFileNames(WAD_PATTERN);
    auto found = std::find_if(names.begin(), names.end(), [&](const ListedName& name) { return name.hostName == listedName; });
    int32_t index = found == names.end() ? 0 : static_cast<int32_t>(found - names.begin());
    Navigation& at = state.navigation;
    at.pageSkip = index < PAGE_CAPACITY ? 0 : index / COLUMN_STEP * COLUMN_STEP;
    at.selectedIndex = static_cast<uint16_t>(index - at.pageSkip);
    refreshPage(state, PointerMode::KeyboardAction, false);
}

void showRecentPlays(ProgramState& state) {
    HiddenPointer hidden(state, PointerMode::KeyboardAction);
    if (std::string chosen = viewRecentPlays(state); !chosen.empty()) goToPlayedFile(state, chosen);
}

// /: a file found in the index is shown as one played last is.
void showSearch(ProgramState& state) {
    HiddenPointer hidden(state, PointerMode::KeyboardAction);
    if (std::string chosen = viewSearch(state); !chosen.empty()) goToPlayedFile(state, chosen);
}

// Tab and F7: the file area drawn anew as the grid or the list, in its
// order, the highlighted file still highlighted; the choice is kept.
void showTheFileArea(ProgramState& state) {
    HiddenPointer hidden(state, PointerMode::KeyboardAction);
    orderTheList(state);
    showTheOrder(state);
    drawGrid(state);
    moveHighlight(state, state.navigation.selectedIndex, state.navigation.selectedIndex);
    keepTheListSettings(state);
}

// F9: an upload downloaded from the archive is listed as a file played last is.
void showIdgames(ProgramState& state) {
    HiddenPointer hidden(state, PointerMode::KeyboardAction);
    if (std::string chosen = viewIdgames(state); !chosen.empty()) goToPlayedFile(state, chosen);
}

void markSelected(ProgramState& state) {
    HiddenPointer hidden(state, PointerMode::KeyboardAction);
    markHighlighted(state, state.navigation.selectedIndex);
}

std::string highlightedWadName(const ProgramState& state) { return wadFileNameOf(highlightedEntry(state).name); }

EnterOutcome handleExtendedKey(ProgramState& state, uint8_t scanCode) {
    Navigation& at = state.navigation;
    switch (scanCode) {
    case SCAN_INSERT: markSelected(state); break;
    case SCAN_F1: chooseAndListFirstPage(state, PointerMode::KeyboardAction); break;
    case SCAN_F2:
        if (pageUsable(state)) {
            HiddenPointer hidden(state, PointerMode::KeyboardAction);
            viewCompanionText(highlightedWadName(state));
        }
        break;
    case SCAN_UP:
        if (showsLongNames(state) && pageUsable(state))
            moveTo(state, listNeighbour(state, at.selectedIndex, -1), PointerMode::KeyboardAction);
        else if (at.selectedIndex > 0 && pageUsable(state))
            moveTo(state, static_cast<uint16_t>(at.selectedIndex - 1), PointerMode::KeyboardAction);
        break;
    case SCAN_DOWN:
        if (showsLongNames(state) && pageUsable(state))
            moveTo(state, listNeighbour(state, at.selectedIndex, 1), PointerMode::KeyboardAction);
        else if (at.selectedIndex < state.page.entryCount - 1 && pageUsable(state))
            moveTo(state, static_cast<uint16_t>(at.selectedIndex + 1), PointerMode::KeyboardAction);
        break;
    case SCAN_LEFT: columnLeft(state); break;
    case SCAN_RIGHT: columnRight(state); break;
    case SCAN_PAGE_DOWN: nextPageArrow(state, PointerMode::KeyboardAction); break;
    case SCAN_PAGE_UP: previousPageArrow(state, PointerMode::KeyboardAction); break;
    case SCAN_HOME: showFirstFile(state); break;
    case SCAN_END: showLastFile(state); break;
    case SCAN_F3:
        if (pageUsable(state)) {
            HiddenPointer hidden(state, PointerMode::KeyboardAction);
            return viewLevels(state, highlightedWadName(state));
        }
        break;
    case SCAN_F4:
        if (pageUsable(state)) {
            HiddenPointer hidden(state, PointerMode::KeyboardAction);
            viewWadPictures(state, highlightedWadName(state));
        }
        break;
    case SCAN_F5: showRecentPlays(state); break;
    case SCAN_F6:
        if (pageUsable(state)) return pressEnterAt(state, continuingChoice(state.findings));
        break;
    case SCAN_F9: showIdgames(state); break;
    case SCAN_F7:
        if (showsLongNames(state)) {
            stepTheListOrder(state);
            showTheFileArea(state);
        }
        break;
    default: break;
    }
    return {};
}

EnterOutcome handleKey(ProgramState& state) {
    uint8_t code = readKey();
    EnterOutcome outcome;
    if (code == KEY_EXTENDED) {
        outcome = handleExtendedKey(state, readKey());
    } else if (code == KEY_ENTER_CODE) {
        outcome = pressEnter(state);
    } else if (code == KEY_ESC_CODE) {
        outcome.end = EnterEnd::Cancelled;
    } else if (code == ' ') {
        markSelected(state);
    } else if (code == '/') {
        showSearch(state);
    } else if (code == KEY_TAB_CODE) {
        state.list.area = showsLongNames(state) ? FileArea::Grid : FileArea::LongNames;
        showTheFileArea(state);
    } else if (startsFindWord(code)) {
        findTypedFile(state, code);
        return outcome;
    }
    state.loop.typedSearch.text.clear();
    return outcome;
}

// The wheel over the grid pages as the arrows do; it is never a button.
void turnWheel(ProgramState& state) {
    for (int steps = takeWheelSteps(); steps != 0; steps += steps > 0 ? -1 : 1) {
        if (steps > 0) nextPageArrow(state, PointerMode::MouseAction);
        else previousPageArrow(state, PointerMode::MouseAction);
    }
}

void clickOnGrid(ProgramState& state, int index) {
    if (index < state.page.entryCount) moveTo(state, static_cast<uint16_t>(index), PointerMode::MouseAction);
}

void waitForAllButtonsReleased() {
    while (mouseState().buttons != 0) waitForMouseEvent(-1);
}

void actOnArrow(ProgramState& state, int row) {
    if (row == NEXT_PAGE_ARROW_ROW) nextPageArrow(state, PointerMode::MouseAction);
    if (row == PREVIOUS_PAGE_ARROW_ROW) previousPageArrow(state, PointerMode::MouseAction);
}

void holdArrow(ProgramState& state, int row) {
    ArrowHold& hold = state.loop.arrowHold;
    uint64_t now = consoleMilliseconds();
    if (hold.row != row) {
        hold = ArrowHold{row, now + ARROW_REPEAT_DELAY_MS};
        actOnArrow(state, row);
    } else if (now >= hold.nextActionAt) {
        hold.nextActionAt = now + ARROW_REPEAT_INTERVAL_MS;
        actOnArrow(state, row);
    }
}

// The milliseconds until the moment, 0 when it has come.
int millisecondsUntil(uint64_t moment, uint64_t now) { return now >= moment ? 0 : static_cast<int>(moment - now); }

// Sleeps until the next input, until a held arrow is due to repeat, or
// until what was typed to find a file is over, as the status row shows it.
void waitForNextPass(const MainLoopState& loop) {
    uint64_t now = consoleMilliseconds();
    int wait = -1;
    if (loop.arrowHold.row != 0) wait = millisecondsUntil(loop.arrowHold.nextActionAt, now);
    if (!loop.typedSearch.text.empty()) {
        int typing = millisecondsUntil(loop.typedSearch.lastAt + TYPING_PAUSE_MS + 1, now);
        wait = wait < 0 ? typing : std::min(wait, typing);
    }
    waitForInput(wait);
}

// Typing that paused for the whole window is over: the next letter starts anew.
void endPausedTyping(TypedSearch& typed) {
    if (!typed.text.empty() && consoleMilliseconds() - typed.lastAt > TYPING_PAUSE_MS) typed.text.clear();
}

EnterOutcome handleMouseSample(ProgramState& state) {
    turnWheel(state);
    MouseSample sample = mouseState();
    int row = sample.y / MOUSE_PIXELS_PER_CELL + 1;
    int columnIndex = sample.x / MOUSE_PIXELS_PER_CELL;
    if (sample.buttons & MOUSE_RIGHT) return pressEnter(state);
    bool onArrow = onPageArrowColumn(columnIndex) && (row == NEXT_PAGE_ARROW_ROW || row == PREVIOUS_PAGE_ARROW_ROW);
    if (!(sample.buttons & MOUSE_LEFT) || !onArrow) state.loop.arrowHold = ArrowHold{};
    if (!(sample.buttons & MOUSE_LEFT)) return {};
    if (onPageArrowColumn(columnIndex)) {
        if (onArrow) holdArrow(state, row);
        return {};
    }
    int gridIndex = showsLongNames(state) ? (columnIndex < GRID_CLICK_COLUMN_LIMIT ? listIndexAt(state, row) : -1)
                                          : gridIndexAt(row, columnIndex);
    if (row == PATH_ROW) {
        chooseAndListFirstPage(state, PointerMode::MouseAction);
    } else if (gridIndex >= 0 && pageUsable(state)) {
        clickOnGrid(state, gridIndex);
    }
    waitForAllButtonsReleased();
    return {};
}

// The status row names a file of the page it was last filled for, so a
// screen that made another directory current (the path line, browsing)
// does not fill it.
void fillStatusRow(void* context) {
    ProgramState& state = *static_cast<ProgramState*>(context);
    if (currentDirectoryText() == state.loop.statusRow.directory) showStatusRow(state, state.loop.typedSearch.text);
}

// Row 26 follows the highlight, and what was typed to find a file.
void updateStatusRow(ProgramState& state) {
    StatusRowShown& shown = state.loop.statusRow;
    const std::string& typed = state.loop.typedSearch.text;
    if (shown.highlight == state.navigation.highlightCount && shown.typed == typed) return;
    shown.highlight = state.navigation.highlightCount;
    shown.typed = typed;
    shown.directory = currentDirectoryText();
    showStatusRow(state, typed);
}

// Enter's refusal is shown in place and the loop goes on; anything else
// but nothing ends it.
bool endsTheLoop(const EnterOutcome& outcome) {
    return outcome.end != EnterEnd::None && outcome.end != EnterEnd::Refused && outcome.end != EnterEnd::Played;
}

} // namespace

EnterOutcome runMainLoop(ProgramState& state) {
    state.loop = MainLoopState{};
    // A terminal that grows to show the status row gets it at once, on any screen.
    setStatusRowFiller(fillStatusRow, &state);
    state.loop.statusRow.directory = currentDirectoryText();
    showStatusRow(state, "");
    for (;;) {
        EnterOutcome outcome;
        if (keyWaiting()) {
            outcome = handleKey(state);
        } else if (state.setup.mouseAbsent == 0) {
            outcome = handleMouseSample(state);
        }
        if (!state.loop.fileToShow.empty()) {
            HiddenPointer hidden(state, PointerMode::KeyboardAction);
            goToPlayedFile(state, std::exchange(state.loop.fileToShow, {}));
        }
        if (endsTheLoop(outcome)) {
            setStatusRowFiller(nullptr, nullptr);
            return outcome;
        }
        endPausedTyping(state.loop.typedSearch);
        updateStatusRow(state);
        waitForNextPass(state.loop);
    }
}
