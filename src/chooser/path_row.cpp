/*
 * Puts a path on its fixed screen row and blanks that row again, leaving the choice of colour to
 * the caller.
 */
#include "chooser/path_row.h"

#include "platform/console/console.h"

#include <cstring>
#include <string>

void writePathRow(const char* path) {
    size_t length = std::strlen(path);
    std::string shown = path;
    if (length > PATH_ROW_WIDTH) {
        // An 80-character path loses its first 3 characters, and the mark then overwrites the
        // first one kept, so 76 characters of the path stay visible.
        shown = shown.substr(length - PATH_ROW_WIDTH);
        shown[0] = PATH_CUT_MARK;
    }
    setTextPosition(PATH_ROW, PATH_COLUMN);
    outText(shown.c_str());
}

void blankPathRow() {
    setTextPosition(PATH_ROW, PATH_COLUMN);
    outText(std::string(PATH_ROW_WIDTH, ' ').c_str());
}
