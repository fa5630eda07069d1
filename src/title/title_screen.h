// The title of the program: centred in red on row 1 of the list screen,
// and in blue at the top of the screen that the exit and the launcher leave.
#pragma once

constexpr char TITLE_TEXT[] = "DOOM I & II  Kerdal V1.7:12.94";
constexpr int TITLE_ROW = 1;

// The title in red, centred on row 1.
void drawCentredTitle();
// The cursor shown, the screen cleared and the title in blue at row 1,
// column 1: how the exit and the launcher leave the screen.
void showTitleScreen();
