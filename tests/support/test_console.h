// The scripted console of the tests: keys and mouse samples come from a
// script, the screen is read from video memory.
#pragma once
#include "platform/console/console.h"
#include "platform/console/picture_layer.h"

#include <cstdint>
#include <string>
#include <vector>

struct ScriptStep {
    enum class Kind { Key, ExtendedKey, Mouse, Idle, Wheel } kind;
    uint8_t code = 0;
    uint16_t buttons = 0;
    int column = 1; // screen column and row, counted from 1
    int row = 1;
    int milliseconds = 0; // Idle: how far the console's clock moves on
};

// Thrown when the program asks for input the script does not have.
struct ScriptExhausted {};

ScriptStep key(uint8_t code);
ScriptStep extendedKey(uint8_t scanCode);
ScriptStep mouseAt(uint16_t buttons, int column, int row);
// A pump with no input; the clock moves on by the milliseconds.
ScriptStep idle(int milliseconds = 0);
// The mouse wheel turned by steps (negative: up).
ScriptStep wheel(int steps);
std::vector<ScriptStep> typed(const std::string& text);
// A left press and release at a screen cell.
std::vector<ScriptStep> leftClick(int column, int row);
std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b);
std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const ScriptStep& b);

void setScript(std::vector<ScriptStep> steps);
void setTestMouse(bool present);
// The rows of the terminal the program sees: 25 unless a test sets more.
void setTestTerminalRows(int rows);
void setTestTerminalColumns(int columns);
// What the terminal shows beyond code page 437: UTF-8 and direct colour,
// no graphics, unless a test sets otherwise.
void setTestTerminalPictures(bool unicode, ColorDepth depth, TerminalGraphics graphics);
int terminalGraphicsQueries();
// Row 26 as tests read it.
std::string statusText(int column, int length);
TextColor statusColorAt(int column);
size_t scriptStepsLeft();
void resetTestConsole();

// The screen as tests read it.
std::string screenText(int row, int column, int length);
std::string screenRow(int row);
// The text of the notice that a refused start shows over the screen, its
// rows joined by blanks; empty when none is shown.
std::string refusalShown();
// The text of the frame under that heading, its rows joined by blanks, or empty.
std::string noticeShown(const std::string& heading);
// Colours of a run of cells as hex digits, "8887" for dark, dark, dark, light.
std::string screenColors(int row, int column, int length);
TextColor colorAt(int row, int column);
