/*
 * Stands in for a terminal behind the console backend functions: a test hands over its steps with
 * setScript(), and a call of backendPump() moves at most one of them into the keyboard or mouse
 * input or onto a simulated clock. When the script is empty and the program would sleep,
 * ScriptExhausted ends the run. Script, clock and settings are globals that outlive a run, so
 * resetTestConsole() has to come before setScript(), whose steps it would clear. The results are
 * read back cell by cell from the screen and the status row.
 */
#include "test_console.h"

#include "platform/console/console_backend.h"
#include "platform/console/video_memory.h"

#include <deque>

namespace {
int terminalRows = SCREEN_ROWS;
int terminalColumns = SCREEN_COLUMNS;

std::deque<ScriptStep> script;
bool testMouse = true;
bool testUnicode = true;
ColorDepth testDepth = ColorDepth::Direct;
TerminalGraphics testGraphics;
int graphicsQueries = 0;
// Moves on only by idle steps and returns to 0 on a reset, so times read through
// backendMilliseconds() do not depend on the speed of the machine.
uint64_t clockMilliseconds = 0;

void deliver(const ScriptStep& step) {
    switch (step.kind) {
    case ScriptStep::Kind::Key: queueKey(step.code); break;
    case ScriptStep::Kind::ExtendedKey: queueExtendedKey(step.code); break;
    // Scripts count cells from 1 and the mouse events from 0: mouseAt(0, 1, 1) is queued as column
    // 0, row 0.
    case ScriptStep::Kind::Mouse: queueMouseEvent(step.buttons, step.column - 1, step.row - 1); break;
    // A wheel step carries its signed count in the milliseconds field, where wheel() puts it; the
    // clock does not move.
    case ScriptStep::Kind::Wheel: queueWheelSteps(step.milliseconds); break;
    case ScriptStep::Kind::Idle: clockMilliseconds += static_cast<uint64_t>(step.milliseconds); break;
    }
}

} // namespace

ScriptStep key(uint8_t code) { return ScriptStep{ScriptStep::Kind::Key, code}; }
ScriptStep extendedKey(uint8_t scanCode) { return ScriptStep{ScriptStep::Kind::ExtendedKey, scanCode}; }
ScriptStep mouseAt(uint16_t buttons, int column, int row) {
    return ScriptStep{ScriptStep::Kind::Mouse, 0, buttons, column, row};
}
ScriptStep wheel(int steps) {
    ScriptStep step{ScriptStep::Kind::Wheel};
    step.milliseconds = steps;
    return step;
}

ScriptStep idle(int milliseconds) {
    ScriptStep step{ScriptStep::Kind::Idle};
    step.milliseconds = milliseconds;
    return step;
}

std::vector<ScriptStep> typed(const std::string& text) {
    std::vector<ScriptStep> steps;
    for (char c : text) steps.push_back(key(static_cast<uint8_t>(c)));
    return steps;
}

std::vector<ScriptStep> leftClick(int column, int row) {
    // Press and release are two steps, and backendPump() holds the second back while a mouse event
    // is queued, so the program takes the press first.
    return {mouseAt(MOUSE_LEFT, column, row), mouseAt(0, column, row)};
}

std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const ScriptStep& b) {
    a.push_back(b);
    return a;
}

void setScript(std::vector<ScriptStep> steps) { script.assign(steps.begin(), steps.end()); }
void setTestMouse(bool present) { testMouse = present; }
size_t scriptStepsLeft() { return script.size(); }

void resetTestConsole() {
    script.clear();
    testMouse = true;
    clockMilliseconds = 0;
    terminalRows = SCREEN_ROWS;
    terminalColumns = SCREEN_COLUMNS;
    setTestTerminalPictures(true, ColorDepth::Direct, TerminalGraphics{});
    graphicsQueries = 0;
    resetKeyboard();
    resetMouseDriver();
    resetVideoMemory();
}

std::string screenText(int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(screenCell(row, column + i).character);
    return text;
}

std::string screenRow(int row) { return screenText(row, 1, SCREEN_COLUMNS); }

std::string refusalShown() { return noticeShown(" Nothing started "); }

std::string noticeShown(const std::string& heading) {
    constexpr int FRAME_ROW = 4;
    if (screenText(FRAME_ROW, 3, static_cast<int>(heading.size())) != heading) return {};
    std::string text;
    // The text goes on for as long as column 1 holds the vertical frame bar, B3h in code page 437.
    for (int row = FRAME_ROW + 1; row < SCREEN_ROWS && screenText(row, 1, 1) == "\xb3"; ++row) {
        std::string line = screenText(row, 3, SCREEN_COLUMNS - 4);
        // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is
        // erased. Such a row between others still adds its joining blank: "A", "" and "B" become
        // "A", two blanks and "B".
        line.erase(line.find_last_not_of(' ') + 1);
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

std::string screenColors(int row, int column, int length) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string colors;
    // One digit for each cell, so the colour number has to lie within 0 to 15: 8 gives '8' and 12
    // gives 'C'.
    for (int i = 0; i < length; ++i) colors += HEX[colorNumber(screenCell(row, column + i).color)];
    return colors;
}

TextColor colorAt(int row, int column) { return screenCell(row, column).color; }

std::string statusText(int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(statusCell(column + i).character);
    return text;
}

TextColor statusColorAt(int column) { return statusCell(column).color; }

// The backend seam.
void backendOpen() {}
void backendRequireTerminal() {}
bool backendDetectMouse() { return testMouse; }

namespace {

// Plain and extended keys count as one kind, so either waits until no key is queued. A mouse step
// waits only for mouse events and may arrive while a key is still queued. An idle step waits for
// both, and a wheel step for neither.
bool stepCanWait(const ScriptStep& step) {
    bool isKey = step.kind == ScriptStep::Kind::Key || step.kind == ScriptStep::Kind::ExtendedKey;
    bool isMouse = step.kind == ScriptStep::Kind::Mouse;
    return (isKey && keyQueued()) || (isMouse && mouseEventQueued()) ||
           (step.kind == ScriptStep::Kind::Idle && (keyQueued() || mouseEventQueued()));
}

} // namespace

// One step of the script per pump, and only once the step before it of the
// same kind was taken, so that input reaches the program in script order.
// An idle step is time that passes while the program sleeps, so a pump
// that does not sleep leaves it. The script has ended when the program
// would sleep for more.
void backendPump(int waitMs) {
    if (script.empty()) {
        if (waitMs == 0) return;
        throw ScriptExhausted{};
    }
    // Returns at once even when waitMs would allow a sleep, since the program still has queued
    // input to take; the step stays at the front for a later pump.
    if (stepCanWait(script.front())) return;
    if (waitMs == 0 && script.front().kind == ScriptStep::Kind::Idle) return;
    // Copied first, because pop_front() destroys the element that front() refers to.
    ScriptStep step = script.front();
    script.pop_front();
    deliver(step);
}

uint64_t backendMilliseconds() { return clockMilliseconds; }

int backendTerminalRows() { return terminalRows; }
int backendTerminalColumns() { return terminalColumns; }
void setTestTerminalColumns(int columns) { terminalColumns = columns; }

void setTestTerminalRows(int rows) { terminalRows = rows; }

void setTestTerminalPictures(bool unicode, ColorDepth depth, TerminalGraphics graphics) {
    testUnicode = unicode;
    testDepth = depth;
    testGraphics = graphics;
}
bool backendShowsUnicode() { return testUnicode; }
ColorDepth backendColorDepth() { return testDepth; }
TerminalGraphics backendAskGraphics() {
    ++graphicsQueries;
    return testGraphics;
}
int terminalGraphicsQueries() { return graphicsQueries; }

void backendRelease() {}
void backendResume() {}
bool backendOutputTakesColors() { return false; }
