// The path line editor: typing, erasing, clearing, browsing the
// subdirectories and moving up, on row 2 of the screen.
#include "chooser/choose_directory.h"

#include "chooser/path_cutting.h"
#include "chooser/subdirectory_search.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "shell/path_row.h"

#include <string>

namespace {

// A current directory may be longer than the row; it is held whole.
constexpr size_t PATH_CAPACITY = 8192;
constexpr size_t TYPED_LIMIT = PATH_TEXT_SIZE - 1;
constexpr int DRIVE_LETTER_BASE = 64;

struct PathEditor {
    std::string pathText;
    bool pathEdited = false;
    bool candidateShown = false;
    unsigned candidateNumber = 1;
    std::string entryDirectory;
};

int editEndOf(const PathEditor& editor) { return static_cast<int>(editor.pathText.size()) - 1; }

int driveOf(const std::string& path) {
    if (path.empty()) return 0;
    return static_cast<unsigned char>(upperAscii(path[0])) - DRIVE_LETTER_BASE;
}

std::string queryCurrentDirectory() {
    char* path = currentDirectory(nullptr, 0);
    std::string text = path != nullptr ? path : "";
    releaseText(path);
    return text;
}

bool fitsTheRow(const std::string& path) { return path.size() <= PATH_ROW_WIDTH; }

void redrawPathLine(const PathEditor& editor) {
    setTextColor(COLOR_LIGHT_GREY);
    blankPathRow();
    writePathRow(editor.pathText.c_str());
    if (!fitsTheRow(editor.pathText)) setTextPosition(PATH_ROW, SCREEN_COLUMNS);
}

void changeToPath(const std::string& path) {
    setDrive(driveOf(path));
    changeDirectory(path.c_str());
}

void resolvePath(PathEditor& editor) {
    changeToPath(editor.pathText);
    editor.pathText = queryCurrentDirectory();
    redrawPathLine(editor);
    editor.pathEdited = false;
    editor.candidateShown = false;
    editor.candidateNumber = 1;
}

void eraseLastCharacter(PathEditor& editor) {
    if (editor.pathText.empty()) return;
    bool wasCut = !fitsTheRow(editor.pathText);
    int editEnd = editEndOf(editor);
    editor.pathText.pop_back();
    if (wasCut) {
        redrawPathLine(editor);
    } else {
        setTextPosition(PATH_ROW, editEnd + PATH_COLUMN);
        outText(" ");
        setTextPosition(PATH_ROW, editEnd + PATH_COLUMN);
    }
    editor.pathEdited = true;
    editor.candidateNumber = 1;
}

void clearPath(PathEditor& editor) {
    setTextColor(COLOR_LIGHT_GREY);
    blankPathRow();
    setTextPosition(PATH_ROW, PATH_COLUMN);
    editor.pathText.clear();
    editor.pathEdited = true;
    editor.candidateShown = false;
    editor.candidateNumber = 1;
}

void typeCharacter(PathEditor& editor, uint8_t code) {
    if (editor.pathText.size() >= TYPED_LIMIT) return;
    int column = static_cast<int>(editor.pathText.size()) + PATH_COLUMN;
    // The screen echoes the character in upper case; the path keeps it as typed.
    char shown[2] = {upperAscii(static_cast<char>(code)), '\0'};
    setTextPosition(PATH_ROW, column);
    outText(shown);
    editor.pathText += static_cast<char>(code);
    editor.pathEdited = true;
    editor.candidateNumber = 1;
}

bool showCandidate(PathEditor& editor, unsigned number, bool replacing) {
    std::string name;
    if (!findSubdirectory(number, name)) return false;
    std::string path = editor.pathText;
    if (replacing) {
        cutAfterLastBackslash(path);
    } else if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    path += name;
    if (path.size() >= PATH_CAPACITY) return false;
    editor.pathText = path;
    editor.candidateNumber = number;
    editor.candidateShown = true;
    redrawPathLine(editor);
    return true;
}

void browseDown(PathEditor& editor) {
    if (editor.pathEdited) resolvePath(editor);
    if (editor.candidateShown) {
        showCandidate(editor, editor.candidateNumber + 1, true);
    } else {
        showCandidate(editor, 1, false);
    }
}

void browseUp(PathEditor& editor) {
    if (editor.pathEdited) resolvePath(editor);
    if (editor.candidateNumber > 1) showCandidate(editor, editor.candidateNumber - 1, true);
}

void goUp(PathEditor& editor) {
    if (editor.candidateShown) cutLastPart(editor.pathText);
    cutLastPart(editor.pathText);
    resolvePath(editor);
}

void handleExtendedKey(PathEditor& editor, uint8_t scanCode) {
    switch (scanCode) {
    case SCAN_DELETE: clearPath(editor); break;
    case SCAN_RIGHT: resolvePath(editor); break;
    case SCAN_LEFT: goUp(editor); break;
    case SCAN_DOWN: browseDown(editor); break;
    case SCAN_UP: browseUp(editor); break;
    default: break;
    }
}

void settleDirectory(const PathEditor& editor) {
    hideCursor();
    setDrive(driveOf(editor.pathText));
    if (changeDirectory(editor.pathText.c_str()) != 0) changeToPath(editor.entryDirectory);
}

void showSettledDirectory() {
    std::string current = queryCurrentDirectory();
    setTextColor(COLOR_LIGHT_GREY);
    blankPathRow();
    setTextColor(COLOR_DARK_GREY);
    writePathRow(current.c_str());
}

} // namespace

void chooseDirectory() {
    PathEditor editor;
    editor.pathText = queryCurrentDirectory();
    editor.entryDirectory = editor.pathText;
    setTextColor(COLOR_LIGHT_GREY);
    writePathRow(editor.pathText.c_str());
    if (!fitsTheRow(editor.pathText)) setTextPosition(PATH_ROW, SCREEN_COLUMNS);
    showCursor();
    for (;;) {
        uint8_t code = readKey();
        if (code == KEY_ENTER_CODE) break;
        if (code == KEY_EXTENDED) {
            handleExtendedKey(editor, readKey());
        } else if (code == KEY_BACKSPACE_CODE) {
            eraseLastCharacter(editor);
        } else {
            typeCharacter(editor, code);
        }
    }
    settleDirectory(editor);
    showSettledDirectory();
}
