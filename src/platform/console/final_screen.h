#pragma once

// Writes the screen from where the last print ended (at first, row 1) to
// the text position to standard output, so that the last screen stays
// readable in the shell once the terminal is given back. A row whose text
// ran on past column 80 is written as one line with the next. With colours
// when the terminal shows them.
void printFinalScreen(bool withColors);
// Ends the line of the last print when it stopped inside a row, so that
// what follows in the shell starts on a line of its own.
void endFinalScreenLine();
