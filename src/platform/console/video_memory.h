// Internal interface between the console operations and the backends.
#pragma once
#include "platform/console/console.h"

// Writes one byte at the text position as the console's teletype does:
// a line feed goes to column 1 of the next row, a carriage return to
// column 1; every other byte is a character. Past the last cell of row 25
// the screen scrolls up one row.
void putConsoleByte(uint8_t byte);

// True when the text of the row ran on past column 80 into the next row.
bool rowWrapsOn(int row);

// Set whenever video memory or the cursor changes; the backend clears it
// once the terminal shows the change.
bool screenChanged();
void markScreenShown();
void markScreenChanged();
void resetVideoMemory(); // the picture layer with it
// The rows written since the last call, bit N-1 for row N, bit 25 for the
// status row; every row once something changes what all of them show.
struct ChangedSpans {
    int from[SCREEN_ROWS + 1]; // 0-based columns, the status row's last
    int to[SCREEN_ROWS + 1];
};
uint32_t takeChangedRows(ChangedSpans& spans);
void markEveryRowChanged();
void resetPictureLayer();

// Keyboard queue filled by the backend.
void queueKey(uint8_t code);
void queueExtendedKey(uint8_t scanCode);
bool keyQueued();
void resetKeyboard();

// Mouse events delivered by the backend, applied to the mouse state one
// per sample so that a short click between two samples is not lost.
void queueMouseEvent(uint16_t buttons, int column, int row);
void queueWheelSteps(int steps);
bool mouseEventQueued();
void resetMouseDriver();
