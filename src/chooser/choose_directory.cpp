// The path line editor: typing, erasing, clearing, browsing the
// subdirectories and moving up, on row 2 of the screen.
#include "chooser/choose_directory.h"

#include "chooser/path_row.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"

#include <cstring>
#include <string>

namespace {

constexpr uint8_t FIRST_PRINTABLE_CODE = 32;

// A current directory may be longer than the row; it is held whole.
constexpr size_t PATH_CAPACITY = 8192;
constexpr size_t TYPED_LIMIT = PATH_TEXT_SIZE - 1;
constexpr size_t ROOT_BACKSLASH_INDEX = 2; // the backslash of a drive root

struct PathEditor {
    std::string pathText;
    bool pathEdited = false;
    bool candidateShown = false;
    unsigned candidateNumber = 1;
    std::string entryDirectory;
};

int editEndOf(const PathEditor& editor) { return static_cast<int>(editor.pathText.size()) - 1; }

// The chooser takes a drive letter in either case.
int driveOf(const std::string& path) {
    if (path.empty()) return 0;
    return driveNumberOfLetter(upperAscii(path[0]));
}

// Removes the last backslash and what follows it; a root's backslash
// stays. A path without a backslash is left as it is.
void cutLastPart(std::string& path) {
    size_t backslash = path.rfind('\\');
    if (backslash == std::string::npos) return;
    path.erase(backslash == ROOT_BACKSLASH_INDEX ? backslash + 1 : backslash);
}

// Keeps the last backslash and removes what follows it.
void cutAfterLastBackslash(std::string& path) {
    size_t backslash = path.rfind('\\');
    if (backslash == std::string::npos) return;
    path.erase(backslash + 1);
}

// The name of the k-th subdirectory (counted from 1) of the current
// directory, found afresh; false when there is none.
bool findSubdirectory(unsigned number, std::string& name) {
    std::vector<std::string> names = subdirectoryNames();
    if (number == 0 || number > names.size()) return false;
    name = names[number - 1];
    return true;
}

bool fitsTheRow(const std::string& path) { return path.size() <= PATH_ROW_WIDTH; }

void redrawPathLine(const PathEditor& editor) {
    setTextColor(TextColor::LightGrey);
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
    editor.pathText = currentDirectoryText();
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
    setTextColor(TextColor::LightGrey);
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
    std::string current = currentDirectoryText();
    setTextColor(TextColor::LightGrey);
    blankPathRow();
    setTextColor(TextColor::DarkGrey);
    writePathRow(current.c_str());
}

} // namespace

void chooseDirectory() {
    PathEditor editor;
    editor.pathText = currentDirectoryText();
    editor.entryDirectory = editor.pathText;
    setTextColor(TextColor::LightGrey);
    writePathRow(editor.pathText.c_str());
    if (!fitsTheRow(editor.pathText)) setTextPosition(PATH_ROW, SCREEN_COLUMNS);
    showCursor();
    for (;;) {
        uint8_t code = readKey();
        if (code == KEY_ENTER_CODE) break;
        if (code == KEY_ESC_CODE) {
            // Esc cancels the edit: back to where the call began.
            editor.pathText = editor.entryDirectory;
            break;
        }
        if (code == KEY_EXTENDED) {
            handleExtendedKey(editor, readKey());
        } else if (code == KEY_BACKSPACE_CODE) {
            eraseLastCharacter(editor);
        } else if (code >= FIRST_PRINTABLE_CODE) {
            // Control codes are no part of a path.
            typeCharacter(editor, code);
        }
    }
    settleDirectory(editor);
    showSettledDirectory();
}
