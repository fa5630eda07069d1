// The link-time seam of the console: the program links the ncurses
// terminal backend, the tests link a scripted one.
#pragma once
#include "platform/console/picture_layer.h"

#include <cstdint>

// Brings up the terminal (or the test screen); called before the first
// operation that needs it. Idempotent.
void backendOpen();
// Ends the program with status 2 and a line saying why when there is no
// terminal it can drive (input or output not a terminal, a type it cannot
// use), before anything is written for the run. Idempotent.
void backendRequireTerminal();
// Reports whether a mouse can be used; called once by mouseReset.
bool backendDetectMouse();
constexpr int WAIT_FOREVER = -1;

// Shows video memory on the terminal when it has changed, then gathers
// pending input into the key and mouse queues. When there was none, it
// sleeps until input, a signal or a resize arrives, at most waitMs
// milliseconds (WAIT_FOREVER: no limit); what arrives during the sleep is
// left for the next pump.
void backendPump(int waitMs);
// A clock in milliseconds that only ever goes forward.
uint64_t backendMilliseconds();
// Gives the terminal back to the shell: restores its modes, leaves the
// alternate screen. Safe to call when never opened or already released.
void backendRelease();
// Takes the terminal again after backendRelease: its modes, the alternate
// screen and the mouse as before, and the whole screen drawn anew.
void backendResume();
// The rows the terminal has, once open; 25 when it cannot tell.
int backendTerminalRows();
// The columns the terminal has, once open; 80 when it cannot tell.
int backendTerminalColumns();
// Called by the backend when the terminal has grown to show the status row.
void statusRowAppeared();
// True when what backendRelease leaves behind is a terminal that shows colours.
bool backendOutputTakesColors();
// Whether the terminal takes UTF-8, and how many colours it shows.
bool backendShowsUnicode();
ColorDepth backendColorDepth();
// Asks the terminal whether it shows kitty or sixel graphics, waiting at
// most a moment for the answer; keys typed meanwhile are kept.
TerminalGraphics backendAskGraphics();
