// The link-time seam of the console: the program links the ncurses
// terminal backend, the tests link a scripted one.
#pragma once

// Brings up the terminal (or the test screen); called before the first
// operation that needs it. Idempotent.
void backendOpen();
// Reports whether a mouse can be used; called once by mouseReset.
bool backendDetectMouse();
// Shows video memory on the terminal when it has changed, then gathers
// pending input into the key and mouse queues, waiting at most waitMs
// milliseconds for the first input.
void backendPump(int waitMs);
// Gives the terminal back to the shell: restores its modes, leaves the
// alternate screen. Safe to call when never opened or already released.
void backendRelease();
// Takes the terminal again after a failed attempt to start a program.
void backendResume();
// True when what backendRelease leaves behind is a colour terminal.
bool backendOutputIsTerminal();
