// The console on a real terminal through ncurses: shows video memory,
// decodes keys and mouse reports, and restores the terminal on every way out.
#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/console/cp437.h"
#include "platform/console/dos_colors.h"
#include "platform/console/video_memory.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int ESC_DELAY_MS = 25;
constexpr int MAX_INPUTS_PER_PUMP = 512;
constexpr int MIN_PAIRS_FOR_16 = 17;
constexpr char TOO_SMALL_NOTICE[] = "Kerdal needs a terminal of at least 80x25";
constexpr char BUTTON_EVENT_TRACKING_ON[] = "\033[?1002h";
constexpr char MOUSE_TRACKING_OFF[] = "\033[?1002l\033[?1000l\033[?1006l";
constexpr int DELETE_CODE = 127;
// The middle button is held like the others but starts no action.
constexpr uint16_t MOUSE_MIDDLE = 4;
constexpr int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

bool opened = false;
bool released = false;
bool mouseEnabled = false;
bool buttonTrackingPending = false;
bool underlineCursorSet = false;
constexpr int UNDERLINE_CURSOR_STYLE = 4; // DECSCUSR: steady underline, the DOS text cursor
bool utf8Screen = false;
bool sixteenColors = false;
bool savedTermiosValid = false;
struct termios savedTermios;
SCREEN* terminalScreen = nullptr;
uint16_t heldButtons = 0;
// Written from signal handlers, so built once in advance.
struct PresetSequence {
    char bytes[256];
    size_t length;
};
PresetSequence resetSequence{};   // everything back, for the end of the program
PresetSequence suspendSequence{}; // what ncurses does not undo itself on Ctrl-Z

void append(PresetSequence& sequence, const char* text) {
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
    size_t length = std::strlen(text);
    if (sequence.length + length >= sizeof(sequence.bytes)) return;
    std::memcpy(sequence.bytes + sequence.length, text, length);
    sequence.length += length;
}

const char* capability(const char* name) { return tigetstr(const_cast<char*>(name)); }

void buildPresetSequences() {
    append(resetSequence, MOUSE_TRACKING_OFF);
    append(resetSequence, capability("Se"));
    append(resetSequence, capability("rmkx"));
    append(resetSequence, capability("sgr0"));
    append(resetSequence, capability("cnorm"));
    append(resetSequence, capability("rmcup"));
    append(suspendSequence, MOUSE_TRACKING_OFF);
    append(suspendSequence, capability("Se"));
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

void failWithoutTerminal(const char* why) {
    std::fprintf(stderr, "kerdal: %s\n", why);
    std::exit(2);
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

void defineMissingKeys() {
    define_key("\033OM", KEY_ENTER);
    define_key("\033[1~", KEY_HOME);
    define_key("\033[4~", KEY_END);
    define_key("\033[H", KEY_HOME);
    define_key("\033[F", KEY_END);
}

bool terminalLargeEnough() { return LINES >= SCREEN_ROWS && COLS >= SCREEN_COLUMNS; }

void drawCell(int row, int column) {
    const Cell& cell = screenCell(row + 1, column + 1);
    wchar_t text[2] = {static_cast<wchar_t>(displayedCharacter(cell.character, utf8Screen)), L'\0'};
    attr_t attributes = (!sixteenColors && (colorNumber(cell.color) & DOS_BRIGHT_BIT)) ? A_BOLD : A_NORMAL;
    cchar_t drawn;
    setcchar(&drawn, text, attributes, has_colors() ? pairOfColor(cell.color) : 0, nullptr);
    mvadd_wch(row, column, &drawn);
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

void writeRaw(const char* text) {
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
    std::fflush(stdout);
    ssize_t ignored = write(STDOUT_FILENO, text, std::strlen(text));
    (void)ignored;
}

// The DOS cursor is an underline; terminals that can set the cursor's
// shape get that shape while the program runs.
void setUnderlineCursorOnce() {
    if (underlineCursorSet) return;
    const char* setShape = capability("Ss");
    if (setShape == nullptr || setShape == reinterpret_cast<const char*>(-1)) return;
    writeRaw(tiparm(setShape, UNDERLINE_CURSOR_STYLE));
    underlineCursorSet = true;
}

void drawVideoMemory() {
    if (!terminalLargeEnough()) {
        erase();
        mvaddnstr(0, 0, TOO_SMALL_NOTICE, COLS);
        curs_set(0);
        refresh();
        sendButtonTrackingIfPending();
        return;
    }
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) drawCell(row, column);
    if (cursorVisible()) {
        curs_set(1);
        move(textRow() - 1, textColumn() - 1);
    } else {
        curs_set(0);
    }
    refresh();
    sendButtonTrackingIfPending();
    if (cursorVisible()) setUnderlineCursorOnce();
}

void redrawWhole() {
    erase();
    clearok(curscr, TRUE);
    markScreenChanged();
}

void queueTranslatedMouse() {
    MEVENT event;
    if (getmouse(&event) != OK) return;
    mmask_t state = event.bstate;
    if (state & (BUTTON1_PRESSED | BUTTON1_CLICKED)) heldButtons |= MOUSE_LEFT;
    if (state & (BUTTON3_PRESSED | BUTTON3_CLICKED)) heldButtons |= MOUSE_RIGHT;
    if (state & BUTTON2_PRESSED) heldButtons |= MOUSE_MIDDLE;
    if (state & (BUTTON1_CLICKED | BUTTON3_CLICKED)) queueMouseEvent(heldButtons, event.x, event.y);
    if (state & (BUTTON1_RELEASED | BUTTON1_CLICKED)) heldButtons &= static_cast<uint16_t>(~MOUSE_LEFT);
    if (state & (BUTTON3_RELEASED | BUTTON3_CLICKED)) heldButtons &= static_cast<uint16_t>(~MOUSE_RIGHT);
    if (state & BUTTON2_RELEASED) heldButtons &= static_cast<uint16_t>(~MOUSE_MIDDLE);
    queueMouseEvent(heldButtons, event.x, event.y);
}

struct ExtendedKey {
    int curses;
    uint8_t scanCode;
};

constexpr ExtendedKey EXTENDED_KEYS[] = {
    {KEY_UP, SCAN_UP},         {KEY_DOWN, SCAN_DOWN},       {KEY_LEFT, SCAN_LEFT},
    {KEY_RIGHT, SCAN_RIGHT},   {KEY_HOME, SCAN_HOME},       {KEY_END, SCAN_END},
    {KEY_PPAGE, SCAN_PAGE_UP}, {KEY_NPAGE, SCAN_PAGE_DOWN}, {KEY_IC, SCAN_INSERT},
    {KEY_DC, SCAN_DELETE},     {KEY_BTAB, SCAN_SHIFT_TAB},  {KEY_F(11), SCAN_F11},
    {KEY_F(12), SCAN_F12},
};

void queueFunctionKey(wint_t key) {
    if (key == KEY_MOUSE) {
        if (mouseEnabled) queueTranslatedMouse();
        return;
    }
    if (key == KEY_RESIZE) {
        redrawWhole();
        return;
    }
    if (key == KEY_BACKSPACE) return queueKey(KEY_BACKSPACE_CODE);
    if (key == KEY_ENTER) return queueKey(KEY_ENTER_CODE);
    if (key >= KEY_F(1) && key <= KEY_F(10)) {
        queueExtendedKey(static_cast<uint8_t>(SCAN_F1 + (key - KEY_F(1))));
        return;
    }
    for (const ExtendedKey& extended : EXTENDED_KEYS)
        if (static_cast<int>(key) == extended.curses) return queueExtendedKey(extended.scanCode);
    // Anything else (focus reports, modified keys) is not a key of the PC keyboard.
}

void queueCharacter(wint_t character) {
    if (character == '\n' || character == '\r') return queueKey(KEY_ENTER_CODE);
    if (character == DELETE_CODE || character == '\b') return queueKey(KEY_BACKSPACE_CODE);
    if (character == 0) return; // would read as the prefix of an extended key
    int code = unicodeToCp437(static_cast<char32_t>(character));
    if (code > 0) queueKey(static_cast<uint8_t>(code));
}

void enableMouse() {
    mouseinterval(0);
    if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) == 0 || !has_mouse()) return;
    buttonTrackingPending = true;
    mouseEnabled = true;
}

} // namespace

void backendOpen() {
    if (opened) return;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        failWithoutTerminal("standard input and output must be a terminal");
    savedTermiosValid = tcgetattr(STDIN_FILENO, &savedTermios) == 0;
    utf8Screen = localeIsUtf8();
    terminalScreen = newterm(nullptr, stdout, stdin);
    if (terminalScreen == nullptr) failWithoutTerminal("this terminal type is not known (check TERM)");
    opened = true;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(ESC_DELAY_MS);
    initColors();
    defineMissingKeys();
    buildPresetSequences();
    installSignalHandlers();
    markScreenChanged();
}

bool backendDetectMouse() {
    backendOpen();
    enableMouse();
    return mouseEnabled;
}

namespace {

// Takes every input the terminal has already sent; returns how many.
int drainInput() {
    timeout(0);
    int count = 0;
    for (; count < MAX_INPUTS_PER_PUMP; ++count) {
        wint_t input;
        int kind = get_wch(&input);
        if (kind == ERR) break;
        if (kind == KEY_CODE_YES) {
            queueFunctionKey(input);
        } else {
            queueCharacter(input);
        }
    }
    return count;
}

void showChanges() {
    if (!screenChanged()) return;
    drawVideoMemory();
    markScreenShown();
}

} // namespace

// Input is taken before the screen is brought up to date, and input that
// arrives while the poll sleeps is left for the next poll: a key typed
// after the screen changed is never taken as one typed before it.
void backendPump(int waitMs) {
    backendOpen();
    if (released) return;
    if (resumedFromSuspend) {
        resumedFromSuspend = 0;
        buttonTrackingPending = mouseEnabled;
        underlineCursorSet = false;
        redrawWhole();
    }
    int taken = drainInput();
    showChanges();
    if (taken == 0 && waitMs > 0) {
        struct pollfd input {STDIN_FILENO, POLLIN, 0};
        poll(&input, 1, waitMs);
    }
}

void backendRelease() {
    if (!opened || released || isendwin()) return;
    if (screenChanged()) drawVideoMemory();
    if (mouseEnabled) {
        putp(MOUSE_TRACKING_OFF);
        mousemask(0, nullptr);
    }
    curs_set(1);
    endwin();
    if (underlineCursorSet) writeRaw(capability("Se"));
    underlineCursorSet = false;
    std::fflush(stdout);
    released = true;
}

void backendResume() {
    if (!opened || !released) return;
    released = false;
    reset_prog_mode();
    if (mouseEnabled) {
        mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
        buttonTrackingPending = true;
    }
    redrawWhole();
    drawVideoMemory();
    markScreenShown();
}

bool backendOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
