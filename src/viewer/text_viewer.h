#pragma once
#include <string>

// Shows the text file that came with the WAD of that DOS name in the
// current directory on the whole screen, until Esc or F2; then the screen
// is put back as it was, cell by cell.
void viewCompanionText(const std::string& wadFileName);
