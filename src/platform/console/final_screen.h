#pragma once

// Writes the rows of the screen down to the text position to standard
// output, so that the last screen stays readable in the shell once the
// terminal is given back. With colours when standard output is a terminal.
void printFinalScreen(bool withColors);
