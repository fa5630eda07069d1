/*
 * Draws the title centred in red above the listing, or in blue from column 1 on a cleared screen
 * at exit.
 */
#include "title/title_screen.h"

#include "platform/console/console.h"

#include <cstring>

void drawCentredTitle() {
    setTextColor(TextColor::Red);
    setTextPosition(TITLE_ROW, (SCREEN_COLUMNS - static_cast<int>(std::strlen(TITLE_TEXT))) / 2);
    outText(TITLE_TEXT);
}

void showTitleScreen() {
    showCursor();
    setTextColor(TextColor::LightGrey);
    clearScreen();
    setTextColor(TextColor::Blue);
    setTextPosition(TITLE_ROW, 1);
    outText(TITLE_TEXT);
}
