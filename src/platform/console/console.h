// The console of the system: an 80x25 colour text screen held as video
// memory, the keyboard and the mouse driver.
#pragma once
#include <cstdint>
#include <string>

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

// The 16 text colours of the console, numbered as the DOS text screen does.
enum class TextColor : uint8_t {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
    DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};
constexpr int TEXT_COLOR_COUNT = 16;

constexpr uint8_t colorNumber(TextColor color) { return static_cast<uint8_t>(color); }

// Key codes; an extended key arrives as KEY_EXTENDED followed by its scan code.
constexpr uint8_t KEY_EXTENDED = 0;
constexpr uint8_t KEY_BACKSPACE_CODE = 8;
constexpr uint8_t KEY_TAB_CODE = 9;
constexpr uint8_t KEY_ENTER_CODE = 13;
constexpr uint8_t KEY_ESC_CODE = 27;
constexpr uint8_t SCAN_SHIFT_TAB = 15;
constexpr uint8_t SCAN_F1 = 59;
constexpr uint8_t SCAN_F2 = 60;
constexpr uint8_t SCAN_F3 = 61;
constexpr uint8_t SCAN_F4 = 62;
constexpr uint8_t SCAN_F5 = 63;
constexpr uint8_t SCAN_F6 = 64;
constexpr uint8_t SCAN_F7 = 65;
constexpr uint8_t SCAN_F8 = 66;
constexpr uint8_t SCAN_F9 = 67;
constexpr uint8_t SCAN_F10 = 68;
constexpr uint8_t SCAN_HOME = 71;
constexpr uint8_t SCAN_UP = 72;
constexpr uint8_t SCAN_PAGE_UP = 73;
constexpr uint8_t SCAN_LEFT = 75;
constexpr uint8_t SCAN_RIGHT = 77;
constexpr uint8_t SCAN_END = 79;
constexpr uint8_t SCAN_DOWN = 80;
constexpr uint8_t SCAN_PAGE_DOWN = 81;
constexpr uint8_t SCAN_INSERT = 82;
constexpr uint8_t SCAN_DELETE = 83;
constexpr uint8_t SCAN_F11 = 133;
constexpr uint8_t SCAN_F12 = 134;

// Mouse buttons as the driver reports them, and its pixel grid.
constexpr uint16_t MOUSE_LEFT = 1;
constexpr uint16_t MOUSE_RIGHT = 2;
constexpr int MOUSE_PIXELS_PER_CELL = 8;
constexpr uint16_t MOUSE_DRIVER_PRESENT = 0xFFFF;

struct Cell {
    uint8_t character;
    TextColor color;
};

struct MouseSample {
    uint16_t buttons;
    int x;
    int y;
};

// Screen.
// Ends the program with status 2 when there is no terminal to run on:
// checked before a run writes anything.
void requireTerminal();
void setTextMode();
void clearScreen();
void setTextColor(TextColor color);
void setTextPosition(int row, int column);
void outText(const char* text);
// Takes the terminal back after a program ran on it, and draws the screen
// as it stood.
void takeTerminalBack();
// Text written as a program's standard output reaches the console: at the
// cursor, a line break moving to the start of the next row.
void writeOutput(const char* text);
// The text at the position in the colour, cut at the screen's right edge;
// byte 0 shows as a blank.
void writeTextAt(int row, int column, TextColor color, const std::string& text);
// The same, centred on the row (left of the middle when it cannot be exact).
void writeCentredAt(int row, TextColor color, const std::string& text);
void showCursor();
void hideCursor();

// Keyboard.
bool keyWaiting();
uint8_t readKey();
// The next key, waited for, the wheel's steps meanwhile dropped: its code,
// and for an extended key (code KEY_EXTENDED) its scan code, else 0.
struct KeyPress {
    uint8_t code = 0;
    uint8_t scan = 0;
};
KeyPress nextKeyPress();

// Waiting, for the loops that poll the keyboard and the mouse: sleeps until
// the terminal sends something, a signal or a resize arrives, or timeoutMs
// pass (a negative timeout: no limit). waitForInput returns at once when a
// key or a mouse event is waiting, waitForMouseEvent when a mouse event is.
void waitForInput(int timeoutMs);
void waitForMouseEvent(int timeoutMs);
// Milliseconds on a clock that only goes forward.
uint64_t consoleMilliseconds();

// Mouse driver.
uint16_t mouseReset();
void mouseShow();
void mouseHide();
MouseSample mouseState();
void mouseMoveTo(int x, int y);

// The whole screen, kept to be put back cell by cell.
struct ScreenSnapshot {
    Cell cells[SCREEN_ROWS][SCREEN_COLUMNS];
    int row;
    int column;
    TextColor color;
    bool cursorShown;
    int rowHiddenOnShortTerminal;
};
ScreenSnapshot takeScreenSnapshot();
void restoreScreen(const ScreenSnapshot& snapshot);

// Row 26, below the 80x25 screen: a terminal of 26 rows or more shows it,
// a smaller one does not. It is no part of the screen's video memory.
constexpr int STATUS_ROW = SCREEN_ROWS + 1;
// Whether the terminal shows it: work for it is spent only then.
bool statusRowShown();
// What fills the status row when the terminal grows to show it, on
// whatever screen stands then, given the context; none by default.
void setStatusRowFiller(void (*fill)(void* context), void* context);
// The row a terminal of 24 rows leaves out: the title row of the list
// screen by default; a screen that names its file on row 1 leaves out its
// last row instead, and puts the default back when it ends.
void hideRowOnShortTerminal(int row);
int rowHiddenOnShortTerminal();
void clearStatusRow();
// The status row spans the terminal's width: 80 columns at least, and at
// most this many.
constexpr int MOST_STATUS_COLUMNS = 256;
int statusRowColumns();
// Code page 437 text from the column (1-based) on, cut at the row's end.
void writeStatusText(int column, const char* text, TextColor color);
const Cell& statusCell(int column); // 1-based

// The mouse wheel: the steps turned since the last call (negative: up).
int takeWheelSteps();
// Mouse events that arrived are dropped unseen.
void discardMouseEvents();

// Video memory, as the terminal backend and the tests read it.
const Cell& screenCell(int row, int column); // 1-based
int textRow();                               // 1-based
int textColumn();                            // 1-based
TextColor textColor();
bool cursorVisible();
int mousePointerCounter();
