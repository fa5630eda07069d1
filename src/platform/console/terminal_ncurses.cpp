// The console on a real terminal through ncurses: shows video memory,
// decodes keys and mouse reports, and restores the terminal on every way out.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/text/cp437.h"
#include "platform/console/dos_colors.h"
#include "platform/console/terminal_input.h"
#include "platform/console/video_memory.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <curses.h>
#include <poll.h>
#include <string>
#include <vector>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// How long a lone ESC waits for the rest of a sequence before it is the
// Esc key; long enough that an arrow key on a slow link is not split.
constexpr int DEFAULT_ESC_DELAY_MS = 100;
constexpr int LONGEST_ESC_DELAY_MS = 10000;
constexpr char ESC_DELAY_VARIABLE[] = "ESCDELAY";
constexpr size_t INPUT_CHUNK = 4096;
constexpr int MIN_PAIRS_FOR_16 = 17;
constexpr char TOO_SMALL_NOTICE[] = "Kerdal needs a terminal of at least 80x24";
// The terminal's own cursor shape, set back on the way out (DECSCUSR 0).
constexpr char DEFAULT_CURSOR_SHAPE[] = "\033[0 q";
// Button-event tracking with SGR reports, which tell every button apart.
constexpr char BUTTON_EVENT_TRACKING_ON[] = "\033[?1002h\033[?1006h";
constexpr char MOUSE_TRACKING_OFF[] = "\033[?1002l\033[?1000l\033[?1006l";
constexpr int DELETE_CODE = 127;
constexpr int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

bool opened = false;
bool terminalChecked = false;
bool released = false;
bool mouseEnabled = false;
bool buttonTrackingPending = false;
bool underlineCursorSet = false;
constexpr int UNDERLINE_CURSOR_STYLE = 4; // DECSCUSR: steady underline, the DOS text cursor
bool utf8Screen = false;
bool showsColors = false;
bool sixteenColors = false;
bool savedTermiosValid = false;
struct termios savedTermios;
SCREEN* terminalScreen = nullptr;
InputDecoder inputDecoder;
KeyTable terminalKeys;
uint64_t lastInputAt = 0;
int escDelayMs = DEFAULT_ESC_DELAY_MS;
volatile sig_atomic_t resizePending = 0;
// Written from signal handlers, so built once in advance.
struct PresetSequence {
    char bytes[256];
    size_t length;
};
PresetSequence resetSequence{};   // everything back, for the end of the program
PresetSequence suspendSequence{}; // what ncurses does not undo itself on Ctrl-Z

// A capability the terminal has: tigetstr gives null or -1 for the others.
bool present(const char* text) { return text != nullptr && text != reinterpret_cast<const char*>(-1) && text[0] != '\0'; }

void append(PresetSequence& sequence, const char* text) {
    if (!present(text)) return;
    size_t length = std::strlen(text);
    if (sequence.length + length >= sizeof(sequence.bytes)) return;
    std::memcpy(sequence.bytes + sequence.length, text, length);
    sequence.length += length;
}

const char* capability(const char* name) { return tigetstr(const_cast<char*>(name)); }

void buildPresetSequences() {
    bool shapesCursor = present(capability("Ss"));
    append(resetSequence, MOUSE_TRACKING_OFF);
    if (shapesCursor) append(resetSequence, DEFAULT_CURSOR_SHAPE);
    append(resetSequence, capability("rmkx"));
    append(resetSequence, capability("sgr0"));
    append(resetSequence, capability("cnorm"));
    append(resetSequence, capability("rmcup"));
    append(suspendSequence, MOUSE_TRACKING_OFF);
    if (shapesCursor) append(suspendSequence, DEFAULT_CURSOR_SHAPE);
}

void writePreset(const PresetSequence& sequence) {
    ssize_t ignored = write(STDOUT_FILENO, sequence.bytes, sequence.length);
    (void)ignored;
}

void restoreFromSignal(int signalNumber) {
    if (opened && !released) {
        writePreset(resetSequence);
        if (savedTermiosValid) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void restoreAtExit() { backendRelease(); }

// Ctrl-Z: ncurses gives the terminal back and takes it again on resume,
// but knows nothing of button-event tracking or the cursor shape. Those are
// turned off before its handler stops the program and sent again by the
// first poll after it continues.
void (*cursesSuspendHandler)(int) = SIG_DFL;
volatile sig_atomic_t resumedFromSuspend = 0;

void suspendFromSignal(int signalNumber) {
    if (opened && !released) writePreset(suspendSequence);
    if (cursesSuspendHandler != SIG_DFL && cursesSuspendHandler != SIG_IGN) {
        cursesSuspendHandler(signalNumber);
    } else {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        signal(signalNumber, suspendFromSignal);
    }
    resumedFromSuspend = 1;
}

void installSignalHandlers() {
    for (int signalNumber : FATAL_SIGNALS) signal(signalNumber, restoreFromSignal);
    cursesSuspendHandler = signal(SIGTSTP, suspendFromSignal);
    if (cursesSuspendHandler == SIG_ERR) cursesSuspendHandler = SIG_DFL;
    std::atexit(restoreAtExit);
}

// A full-screen program needs to move the cursor and clear the screen.
bool canAddressTheCursor() { return present(capability("cup")) && present(capability("clear")); }

void failWithoutTerminal(const char* why) {
    std::fprintf(stderr, "kerdal: %s\n", why);
    std::exit(2);
}

constexpr char UNKNOWN_TERMINAL[] = "this terminal type is not known (check TERM)";

// Before anything is sent to it: a terminal type that is unknown, or one
// that cannot move the cursor and clear the screen, is refused.
void checkTerminalType() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) failWithoutTerminal(UNKNOWN_TERMINAL);
    bool addressable = canAddressTheCursor();
    del_curterm(cur_term);
    if (!addressable) failWithoutTerminal("this terminal type cannot place text on the screen (check TERM)");
}

// Every colour, light grey included, has a pair of its own with an explicit
// black background, so the screen is black whatever the terminal's default.
short pairOfColor(TextColor color) {
    uint8_t number = colorNumber(color);
    return static_cast<short>((sixteenColors ? number : (number & DOS_BASE_COLOR_MASK)) + 1);
}

void initColors() {
    if (!has_colors()) return;
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    sixteenColors = COLORS >= TEXT_COLOR_COUNT && COLOR_PAIRS > MIN_PAIRS_FOR_16;
    int colorCount = sixteenColors ? TEXT_COLOR_COUNT : 8;
    for (int number = 0; number < colorCount; ++number)
        init_pair(pairOfColor(static_cast<TextColor>(number)), ansiColorOfDosColor(static_cast<uint8_t>(number)), COLOR_BLACK);
    bkgdset(COLOR_PAIR(pairOfColor(TextColor::LightGrey)));
}

// A terminal one row short of the screen shows it without its title row.
constexpr int SHORT_TERMINAL_ROWS = SCREEN_ROWS - 1;

bool terminalLargeEnough() { return LINES >= SHORT_TERMINAL_ROWS && COLS >= SCREEN_COLUMNS; }
bool shortTerminal() { return LINES == SHORT_TERMINAL_ROWS; }
// The rows above a screen row that the terminal does not show: the title
// row when that is the one left out.
int hiddenRows() { return shortTerminal() && rowHiddenOnShortTerminal() == 1 ? 1 : 0; }
bool rowLeftOut(int screenRow) { return shortTerminal() && screenRow == rowHiddenOnShortTerminal(); }
int rowLeftOutBefore = 1; // as last drawn: a change redraws the whole terminal
bool statusRowShown() { return LINES >= STATUS_ROW; }

// What colour says elsewhere, brightness says on a terminal without
// colours: light grey and the bright colours are bold there, dark grey not.
bool boldFor(TextColor color) {
    uint8_t number = colorNumber(color);
    if (!showsColors) return number == colorNumber(TextColor::LightGrey) || (number & DOS_BRIGHT_BIT && color != TextColor::DarkGrey);
    return !sixteenColors && (number & DOS_BRIGHT_BIT);
}

// The screen is written past ncurses' refresh, which works out every
// cursor move and colour change through the terminal's description anew:
// the sequences are taken from that description once, the changed cells
// gathered into one buffer and written with one call.
struct TerminalStrings {
    // A row after row, each sequence filled as first needed; made when the
    // terminal starts, so that a run without one writes none of it.
    std::vector<std::string> cursorAt;
    std::string cursorPastScreen;
    std::string colorOf[TEXT_COLOR_COUNT];
    std::string clear;
    std::string hideCursor;
    std::string showCursor;
    bool bottomRightScrolls = false; // writing the last cell scrolls the terminal
};
TerminalStrings strings;

// A capability's bytes as tputs sends them: its padding ("$<5>") taken out.
std::string* tputsTarget = nullptr;
int appendToTarget(int byte) {
    tputsTarget->push_back(static_cast<char>(byte));
    return byte;
}

std::string sendable(const char* text) {
    std::string bytes;
    if (!present(text)) return bytes;
    tputsTarget = &bytes;
    tputs(text, 1, appendToTarget);
    tputsTarget = nullptr;
    return bytes;
}

std::string capabilityText(const char* name) { return sendable(capability(name)); }

std::string colorSequence(TextColor color) {
    std::string sequence = capabilityText("sgr0");
    if (boldFor(color)) sequence += capabilityText("bold");
    if (!showsColors) return sequence;
    uint8_t number = colorNumber(color);
    int ansi = ansiColorOfDosColor(sixteenColors ? number : (number & DOS_BASE_COLOR_MASK));
    const char* foreground = capability("setaf");
    const char* background = capability("setab");
    if (present(foreground)) sequence += sendable(tiparm(foreground, ansi));
    if (present(background)) sequence += sendable(tiparm(background, COLOR_BLACK));
    return sequence;
}

void buildTerminalStrings() {
    strings.cursorAt.assign(static_cast<size_t>(STATUS_ROW) * SCREEN_COLUMNS, std::string());
    for (int number = 0; number < TEXT_COLOR_COUNT; ++number)
        strings.colorOf[number] = colorSequence(static_cast<TextColor>(number));
    strings.clear = capabilityText("clear");
    strings.hideCursor = capabilityText("civis");
    strings.showCursor = capabilityText("cnorm");
    strings.bottomRightScrolls = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
}

const std::string& cursorAt(int terminalRow, int column) {
    // Past the screen's columns only the status row is drawn: not kept.
    if (column >= SCREEN_COLUMNS) return strings.cursorPastScreen = sendable(tiparm(capability("cup"), terminalRow, column));
    std::string& sequence = strings.cursorAt[static_cast<size_t>(terminalRow) * SCREEN_COLUMNS + column];
    if (sequence.empty()) sequence = sendable(tiparm(capability("cup"), terminalRow, column));
    return sequence;
}

// What the terminal shows, so that an update sends only the cells that
// changed; all of them after anything that clears the terminal.
Cell shownCells[STATUS_ROW][SCREEN_COLUMNS];
bool shownCellsValid = false;
bool cursorShownOnTerminal = true;

bool sameCell(const Cell& a, const Cell& b) { return a.character == b.character && a.color == b.color; }

// An update as it is gathered: the bytes, and where the terminal's cursor
// and colour stand after them (-1: not known).
struct Update {
    std::string bytes;
    int row = -1;
    int column = -1;
    int color = -1;
};

void appendCell(Update& update, int terminalRow, int column, const Cell& cell) {
    if (strings.bottomRightScrolls && terminalRow == LINES - 1 && column == COLS - 1) return;
    if (update.row != terminalRow || update.column != column) update.bytes += cursorAt(terminalRow, column);
    if (update.color != colorNumber(cell.color)) {
        update.bytes += strings.colorOf[colorNumber(cell.color)];
        update.color = colorNumber(cell.color);
    }
    char32_t shown = displayedCharacter(cell.character, utf8Screen);
    if (utf8Screen && shown >= 0x80) update.bytes += utf8Of(shown);
    else update.bytes += static_cast<char>(shown);
    update.row = terminalRow;
    update.column = column + 1 < SCREEN_COLUMNS ? column + 1 : -1; // past the last column the cursor is nowhere sure
}

// The status row past column 80 on a wider terminal: the cells that differ
// from what the terminal shows, or all of them after it was cleared.
Cell shownPastScreen[MOST_STATUS_COLUMNS - SCREEN_COLUMNS];

void drawStatusRowPastScreen(Update& update, bool redrawnWhole) {
    int terminalRow = STATUS_ROW - 1 - hiddenRows();
    if (terminalRow < 0 || terminalRow >= LINES || rowLeftOut(STATUS_ROW)) return;
    for (int column = SCREEN_COLUMNS; column < std::min(COLS, MOST_STATUS_COLUMNS); ++column) {
        const Cell& cell = statusCell(column + 1);
        Cell& shown = shownPastScreen[column - SCREEN_COLUMNS];
        if (!redrawnWhole && sameCell(shown, cell)) continue;
        appendCell(update, terminalRow, column, cell);
        shown = cell;
    }
}

// Four cells at once, as one number.
constexpr int CELLS_COMPARED_AT_ONCE = 4;
uint64_t fourCellsAt(const Cell* cells) {
    static_assert(sizeof(Cell) * CELLS_COMPARED_AT_ONCE == sizeof(uint64_t), "four cells make one 64-bit number");
    uint64_t value;
    std::memcpy(&value, cells, sizeof(value));
    return value;
}

// The cells of a row (cells: its first column's) from one column to
// another that differ from what the terminal shows; where the row stands
// on the terminal is worked out once. Runs of cells the terminal already
// shows are passed four at a time.
void drawChangedCells(Update& update, int screenRow, int firstColumn, int lastColumn, const Cell* cells) {
    int terminalRow = screenRow - 1 - hiddenRows();
    bool onTerminal = terminalRow >= 0 && !rowLeftOut(screenRow);
    Cell* shownRow = shownCells[screenRow - 1];
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (shownCellsValid)
            while (column + CELLS_COMPARED_AT_ONCE - 1 <= lastColumn &&
                   fourCellsAt(shownRow + column - 1) == fourCellsAt(cells + column - 1))
                column += CELLS_COMPARED_AT_ONCE;
        if (column > lastColumn) break;
        const Cell& cell = cells[column - 1];
        Cell& shown = shownRow[column - 1];
        if (shownCellsValid && sameCell(shown, cell)) continue;
        shown = cell;
        if (onTerminal) appendCell(update, terminalRow, column - 1, cell);
    }
}

// Button-event tracking makes the terminal report motion while a button is
// held. ncurses has no mode for it, so it is sent once ncurses' own output
// is flushed, and turned off again on release.
void sendButtonTrackingIfPending() {
    if (!buttonTrackingPending) return;
    std::fflush(stdout);
    ssize_t ignored = write(STDOUT_FILENO, BUTTON_EVENT_TRACKING_ON, sizeof(BUTTON_EVENT_TRACKING_ON) - 1);
    (void)ignored;
    buttonTrackingPending = false;
}

void writeRaw(const char* text, size_t length) {
    std::fflush(stdout);
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void writeRaw(const char* text) {
    if (present(text)) writeRaw(text, std::strlen(text));
}

// The DOS cursor is an underline; terminals that can set the cursor's
// shape get that shape while the program runs.
void setUnderlineCursorOnce() {
    if (underlineCursorSet) return;
    const char* setShape = capability("Ss");
    if (!present(setShape)) return;
    writeRaw(tiparm(setShape, UNDERLINE_CURSOR_STYLE));
    underlineCursorSet = true;
}

// A picture stands over the cells of its rows, which are shown as blanks
// below it: it is written again whenever the terminal was cleared or it
// changed, and when it ends the whole terminal is drawn again, its
// graphics deleted.
constexpr char KITTY_DELETE_IMAGES[] = "\033_Ga=d\033\\";
uint64_t pictureDrawn = 0;
bool pictureOnTerminal = false;
bool kittyImageOnTerminal = false;

const Cell BLANK_CELL{' ', TextColor::LightGrey};
const std::array<Cell, SCREEN_COLUMNS> BLANK_ROW = [] {
    std::array<Cell, SCREEN_COLUMNS> row;
    row.fill(BLANK_CELL);
    return row;
}();


void appendPicture(Update& update, bool force) {
    if (!pictureShown()) return;
    if (!force && pictureOnTerminal && pictureDrawn == pictureGeneration()) return;
    const Picture& shownNow = shownPicture();
    for (int row = PICTURE_FIRST_ROW; row <= SCREEN_ROWS; ++row) {
        int terminalRow = row - 1 - hiddenRows();
        if (terminalRow < 0 || rowLeftOut(row)) continue;
        update.bytes += cursorAt(terminalRow, 0);
        update.bytes += pictureCellBytes(&pictureCell(row, 1), SCREEN_COLUMNS, utf8Screen);
    }
    int graphicsRow = shownNow.graphicsRow - 1 - hiddenRows();
    if (!shownNow.graphics.empty() && graphicsRow >= 0)
        update.bytes += cursorAt(graphicsRow, shownNow.graphicsColumn - 1) + shownNow.graphics;
    update.row = update.column = update.color = -1;
    pictureDrawn = pictureGeneration();
    pictureOnTerminal = true;
    kittyImageOnTerminal = kittyImageOnTerminal || shownNow.graphics.rfind("\033_G", 0) == 0;
}

// Once the picture has ended, its cells and graphics go from the terminal.
void clearEndedPicture(Update& update) {
    if (pictureShown() || !pictureOnTerminal) return;
    pictureOnTerminal = false;
    if (kittyImageOnTerminal) update.bytes += KITTY_DELETE_IMAGES;
    kittyImageOnTerminal = false;
    shownCellsValid = false;
}

void appendCursor(Update& update) {
    int cursorRow = textRow() - 1 - hiddenRows();
    bool visible = cursorVisible() && cursorRow >= 0 && !rowLeftOut(textRow());
    if (visible) update.bytes += cursorAt(cursorRow, textColumn() - 1);
    if (visible != cursorShownOnTerminal) update.bytes += visible ? strings.showCursor : strings.hideCursor;
    cursorShownOnTerminal = visible;
}

void showTooSmallNotice() {
    shownCellsValid = false;
    std::string notice = std::string(TOO_SMALL_NOTICE) + " (this one is " + std::to_string(COLS) + "x" +
                         std::to_string(LINES) + ")";
    if (static_cast<int>(notice.size()) > COLS) notice.resize(static_cast<size_t>(std::max(COLS, 0)));
    std::string bytes = strings.colorOf[colorNumber(TextColor::LightGrey)] + strings.clear + cursorAt(0, 0) + notice +
                        strings.hideCursor;
    cursorShownOnTerminal = false;
    writeRaw(bytes.data(), bytes.size());
}

void drawVideoMemory() {
    if (!terminalLargeEnough()) {
        showTooSmallNotice();
        sendButtonTrackingIfPending();
        return;
    }
    // The bytes of the last update keep their room for the next one: an
    // update makes no allocation once one as long has been made. The room
    // of a picture's update is let go.
    constexpr size_t MOST_KEPT_UPDATE_BYTES = 64 * 1024;
    static std::string keptBytes;
    Update update;
    update.bytes.swap(keptBytes);
    update.bytes.clear();
    if (rowLeftOutBefore != rowHiddenOnShortTerminal()) {
        rowLeftOutBefore = rowHiddenOnShortTerminal();
        shownCellsValid = false;
    }
    clearEndedPicture(update);
    bool redrawnWhole = !shownCellsValid;
    if (redrawnWhole) {
        // Cleared in black, then every cell drawn: black whatever the terminal's default.
        update.bytes += strings.colorOf[colorNumber(TextColor::LightGrey)] + strings.clear;
        update.color = colorNumber(TextColor::LightGrey);
    }
    ChangedSpans spans;
    uint32_t changedRows = takeChangedRows(spans);
    auto rowToDraw = [&](int row) { return redrawnWhole || (changedRows & (1u << (row - 1))) != 0; };
    auto firstColumn = [&](int row) { return redrawnWhole ? 1 : spans.from[row - 1] + 1; };
    auto lastColumn = [&](int row) { return redrawnWhole ? SCREEN_COLUMNS : spans.to[row - 1] + 1; };
    bool picture = pictureShown();
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (!rowToDraw(row)) continue;
        if (picture && row >= PICTURE_FIRST_ROW)
            drawChangedCells(update, row, firstColumn(row), lastColumn(row), BLANK_ROW.data());
        else
            drawChangedCells(update, row, firstColumn(row), lastColumn(row), &screenCell(row, 1));
    }
    if (statusRowShown() && rowToDraw(STATUS_ROW)) {
        drawChangedCells(update, STATUS_ROW, firstColumn(STATUS_ROW), lastColumn(STATUS_ROW), &statusCell(1));
        drawStatusRowPastScreen(update, redrawnWhole);
    }
    shownCellsValid = true;
    appendPicture(update, redrawnWhole);
    appendCursor(update);
    writeRaw(update.bytes.data(), update.bytes.size());
    if (update.bytes.capacity() <= MOST_KEPT_UPDATE_BYTES) keptBytes.swap(update.bytes);
    sendButtonTrackingIfPending();
    if (cursorVisible()) setUnderlineCursorOnce();
}

void redrawWhole() {
    shownCellsValid = false;
    markScreenChanged();
}

// While the too-small notice stands, the user sees nothing to act on: only
// Esc, to leave, gets through; other keys and the mouse are dropped.
void queueDecoded(const std::vector<DecodedInput>& decoded) {
    bool noticeShown = !terminalLargeEnough();
    for (const DecodedInput& input : decoded) {
        if (noticeShown && !(input.kind == DecodedInput::Kind::Key && input.code == KEY_ESC_CODE)) continue;
        int screenRow = input.row + hiddenRows(); // counted from 0, as the report is
        switch (input.kind) {
        case DecodedInput::Kind::Key: queueKey(input.code); break;
        case DecodedInput::Kind::ExtendedKey: queueExtendedKey(input.code); break;
        case DecodedInput::Kind::Mouse:
            if (mouseEnabled && screenRow < SCREEN_ROWS) queueMouseEvent(input.buttonsHeld, input.column, screenRow);
            break;
        case DecodedInput::Kind::Wheel:
            if (mouseEnabled) queueWheelSteps(input.wheelSteps);
            break;
        }
    }
}

// The terminal advertises a mouse with the key it reports it under.
bool terminalHasMouse() {
    return present(capability("kmous"));
}

void enableMouse() {
    if (!terminalHasMouse()) return;
    buttonTrackingPending = true;
    mouseEnabled = true;
}

// The function keys the terminal's description names, beside the common ones.
KeyTable terminalKeyTable() {
    struct NamedKey {
        const char* capability;
        uint8_t scanCode;
    };
    static constexpr NamedKey NAMED_KEYS[] = {
        {"kcuu1", SCAN_UP},   {"kcud1", SCAN_DOWN},    {"kcub1", SCAN_LEFT},      {"kcuf1", SCAN_RIGHT},
        {"khome", SCAN_HOME}, {"kend", SCAN_END},      {"kpp", SCAN_PAGE_UP},     {"knp", SCAN_PAGE_DOWN},
        {"kich1", SCAN_INSERT}, {"kdch1", SCAN_DELETE}, {"kcbt", SCAN_SHIFT_TAB}, {"kf1", SCAN_F1},
        {"kf2", SCAN_F1 + 1}, {"kf3", SCAN_F1 + 2},    {"kf4", SCAN_F1 + 3},      {"kf5", SCAN_F1 + 4},
        {"kf6", SCAN_F1 + 5}, {"kf7", SCAN_F1 + 6},    {"kf8", SCAN_F1 + 7},      {"kf9", SCAN_F1 + 8},
        {"kf10", SCAN_F10},   {"kf11", SCAN_F11},      {"kf12", SCAN_F12},
    };
    std::vector<KeySequence> own;
    for (const NamedKey& key : NAMED_KEYS) {
        const char* sequence = capability(key.capability);
        if (!present(sequence) || sequence[0] != '\033') continue;
        own.push_back({sequence + 1, key.scanCode});
    }
    return buildKeyTable(own);
}

int escDelayFromEnvironment() {
    const char* text = std::getenv(ESC_DELAY_VARIABLE);
    if (text == nullptr || *text == '\0') return DEFAULT_ESC_DELAY_MS;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return DEFAULT_ESC_DELAY_MS;
    return static_cast<int>(value > LONGEST_ESC_DELAY_MS ? LONGEST_ESC_DELAY_MS : value);
}

void noteResize(int) { resizePending = 1; }

// ncurses learns of a new size only inside its own input calls, which
// Kerdal does not make: the size is taken here.
void installResizeHandler() {
    struct sigaction action {};
    action.sa_handler = noteResize;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

void takeNewSize() {
    resizePending = 0;
    struct winsize size {};
    int rowsBefore = LINES;
    int columnsBefore = COLS;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    // The status row is filled anew when it appears or its width changes.
    if (LINES >= STATUS_ROW && (rowsBefore < STATUS_ROW || COLS != columnsBefore)) statusRowAppeared();
    redrawWhole();
}

uint64_t monotonicMilliseconds() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

} // namespace

void backendRequireTerminal() {
    if (terminalChecked) return;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        failWithoutTerminal("standard input and output must be a terminal");
    checkTerminalType();
    terminalChecked = true;
}

void backendOpen() {
    if (opened) return;
    backendRequireTerminal();
    savedTermiosValid = tcgetattr(STDIN_FILENO, &savedTermios) == 0;
    utf8Screen = localeIsUtf8();
    terminalScreen = newterm(nullptr, stdout, stdin);
    if (terminalScreen == nullptr) failWithoutTerminal(UNKNOWN_TERMINAL);
    showsColors = has_colors();
    opened = true;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    escDelayMs = escDelayFromEnvironment();
    initColors();
    buildTerminalStrings();
    // ncurses enters its modes (the alternate screen, the keypad) at its
    // first refresh; every update after it is written without ncurses.
    refresh();
    terminalKeys = terminalKeyTable();
    inputDecoder.keys = &terminalKeys;
    buildPresetSequences();
    installSignalHandlers();
    installResizeHandler();
    markScreenChanged();
}

bool backendDetectMouse() {
    backendOpen();
    enableMouse();
    return mouseEnabled;
}

namespace {

// Standard input is gone (the terminal hung up, or input ended): the
// program ends as it does on SIGHUP, even when the parent blocked that signal.
[[noreturn]] void endAsHangup() {
    sigset_t signalSet;
    sigemptyset(&signalSet);
    sigaddset(&signalSet, SIGHUP);
    sigprocmask(SIG_UNBLOCK, &signalSet, nullptr);
    restoreFromSignal(SIGHUP);
    _exit(128 + SIGHUP);
}

bool inputSeenBySleep = false;

bool inputReadable() {
    struct pollfd input {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, 0);
    if (ready > 0 && (input.revents & (POLLERR | POLLNVAL))) endAsHangup();
    return ready > 0;
}

// Takes every byte the terminal has already sent and decodes it; returns
// how many bytes there were. Bytes the sleeping poll saw arrive are read
// without asking again; the terminal is asked only by a pump that will not
// sleep, as one that sleeps asks in its sleep.
size_t takeInput(bool askTerminal) {
    size_t total = 0;
    char buffer[INPUT_CHUNK];
    std::vector<DecodedInput> decoded;
    while (std::exchange(inputSeenBySleep, false) || (askTerminal && inputReadable())) {
        ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) break;
        if (got <= 0) endAsHangup();
        feedInput(inputDecoder, std::string_view(buffer, static_cast<size_t>(got)), decoded);
        total += static_cast<size_t>(got);
        lastInputAt = monotonicMilliseconds();
        // A read that left room took all the terminal had sent: no second poll.
        if (static_cast<size_t>(got) < sizeof(buffer)) break;
    }
    if (inputPending(inputDecoder) && monotonicMilliseconds() - lastInputAt >= static_cast<uint64_t>(escDelayMs))
        flushPendingInput(inputDecoder, decoded);
    queueDecoded(decoded);
    return total;
}

// How long a sleep may last: a pending ESC is decided once its delay is over.
int sleepLimit(int waitMs) {
    if (!inputPending(inputDecoder)) return waitMs;
    uint64_t elapsed = monotonicMilliseconds() - lastInputAt;
    int left = elapsed >= static_cast<uint64_t>(escDelayMs) ? 0 : escDelayMs - static_cast<int>(elapsed);
    return waitMs < 0 || left < waitMs ? left : waitMs;
}

void showChanges() {
    if (!screenChanged()) return;
    drawVideoMemory();
    markScreenShown();
}

} // namespace

// Input the terminal is known to have sent is taken before the screen is
// brought up to date, and input that arrives while the poll sleeps is left
// for the next pump: a key typed after the screen changed is never taken
// as one typed before it. In the same way input is taken before a new
// size: what was typed at the too-small notice stays dropped when the
// terminal has grown since, and a click made before a resize is placed on
// the screen it was made on.
void backendPump(int waitMs) {
    backendOpen();
    if (released) return;
    if (resumedFromSuspend) {
        resumedFromSuspend = 0;
        buttonTrackingPending = mouseEnabled;
        underlineCursorSet = false;
        redrawWhole();
    }
    // A pump that may sleep learns what the terminal sent from its sleep
    // (at once, when it sent it before); one that will not sleep asks.
    bool maySleep = waitMs != 0 && !resizePending && !keyQueued() && !mouseEventQueued();
    size_t taken = takeInput(!maySleep);
    if (resizePending) takeNewSize();
    showChanges();
    int limit = sleepLimit(waitMs);
    // A lone ESC decided just now is input as well: no sleep before it is read.
    bool inputQueued = keyQueued() || mouseEventQueued();
    if (taken == 0 && limit != 0 && !resizePending && !inputQueued) {
        struct pollfd input {STDIN_FILENO, POLLIN, 0};
        int ready = poll(&input, 1, limit);
        if (ready > 0 && (input.revents & (POLLERR | POLLNVAL))) endAsHangup();
        // A hang-up is read as well: the read finds the input ended.
        inputSeenBySleep = ready > 0 && (input.revents & (POLLIN | POLLHUP)) != 0;
    }
}

void backendRelease() {
    if (!opened || released || isendwin()) return;
    if (screenChanged()) drawVideoMemory();
    if (mouseEnabled) writeRaw(MOUSE_TRACKING_OFF);
    curs_set(1);
    endwin();
    if (underlineCursorSet) writeRaw(DEFAULT_CURSOR_SHAPE);
    underlineCursorSet = false;
    std::fflush(stdout);
    released = true;
}

void backendResume() {
    if (!opened || !released) return;
    released = false;
    // ncurses enters its modes again at the first refresh after endwin.
    refresh();
    buttonTrackingPending = mouseEnabled;
    underlineCursorSet = false;
    // The terminal may have changed its size while it was away.
    resizePending = 1;
}

bool backendShowsUnicode() {
    backendOpen();
    return utf8Screen;
}

ColorDepth backendColorDepth() {
    backendOpen();
    const char* colorTerm = std::getenv("COLORTERM");
    if (colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        return ColorDepth::Direct;
    return has_colors() && COLORS >= 256 ? ColorDepth::Palette256 : ColorDepth::Sixteen;
}

namespace {

// kitty answers its graphics query with OK; every terminal answers the
// primary device attributes, listing 4 when it shows sixels. The answer to
// the second ends the wait: a terminal that knows neither query says so.
constexpr char GRAPHICS_QUERIES[] = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[c";
constexpr char KITTY_ANSWER_START[] = "\033_Gi=31;";
constexpr char ATTRIBUTES_ANSWER_START[] = "\033[?";
constexpr int GRAPHICS_ANSWER_MS = 100;
constexpr int SIXEL_ATTRIBUTE = 4;

// The device attributes answer in the bytes: where it starts and ends.
bool findAttributesAnswer(const std::string& bytes, size_t& start, size_t& end) {
    for (start = bytes.find(ATTRIBUTES_ANSWER_START); start != std::string::npos;
         start = bytes.find(ATTRIBUTES_ANSWER_START, start + 1)) {
        end = start + std::strlen(ATTRIBUTES_ANSWER_START);
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        if (end < bytes.size() && bytes[end] == 'c') {
            ++end;
            return true;
        }
    }
    return false;
}

bool listsAttribute(std::string_view parameters, int wanted) {
    size_t at = 0;
    while (at <= parameters.size()) {
        size_t next = parameters.find(';', at);
        if (next == std::string_view::npos) next = parameters.size();
        if (parameters.substr(at, next - at) == std::to_string(wanted)) return true;
        at = next + 1;
    }
    return false;
}

// Takes the kitty answer out of the bytes; true when it was an OK.
bool takeKittyAnswer(std::string& bytes) {
    size_t start = bytes.find(KITTY_ANSWER_START);
    if (start == std::string::npos) return false;
    size_t end = bytes.find("\033\\", start);
    if (end == std::string::npos) return false;
    bool ok = bytes.compare(start + std::strlen(KITTY_ANSWER_START), 2, "OK") == 0;
    bytes.erase(start, end + 2 - start);
    return ok;
}

void measureCells(TerminalGraphics& graphics) {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
    graphics.cellWidth = size.ws_xpixel / size.ws_col;
    graphics.cellHeight = size.ws_ypixel / size.ws_row;
}

} // namespace

TerminalGraphics backendAskGraphics() {
    backendOpen();
    TerminalGraphics graphics;
    if (released) return graphics;
    measureCells(graphics);
    writeRaw(GRAPHICS_QUERIES);
    std::string answer;
    size_t start = 0;
    size_t end = 0;
    uint64_t deadline = monotonicMilliseconds() + GRAPHICS_ANSWER_MS;
    while (!findAttributesAnswer(answer, start, end)) {
        uint64_t now = monotonicMilliseconds();
        if (now >= deadline) break;
        struct pollfd input {STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, static_cast<int>(deadline - now)) <= 0) continue;
        char buffer[INPUT_CHUNK];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) break;
        answer.append(buffer, static_cast<size_t>(got));
    }
    if (findAttributesAnswer(answer, start, end)) {
        std::string_view parameters(answer.data() + start + std::strlen(ATTRIBUTES_ANSWER_START), end - 1 - start - std::strlen(ATTRIBUTES_ANSWER_START));
        graphics.sixel = listsAttribute(parameters, SIXEL_ATTRIBUTE);
        answer.erase(start, end - start);
    }
    graphics.kitty = takeKittyAnswer(answer);
    // What else came is what was typed meanwhile.
    std::vector<DecodedInput> decoded;
    feedInput(inputDecoder, answer, decoded);
    queueDecoded(decoded);
    return graphics;
}

int backendTerminalRows() { return opened && !released ? LINES : SCREEN_ROWS; }
int backendTerminalColumns() { return opened && !released ? COLS : SCREEN_COLUMNS; }

bool backendOutputTakesColors() { return showsColors && isatty(STDOUT_FILENO) != 0; }

uint64_t backendMilliseconds() { return monotonicMilliseconds(); }
