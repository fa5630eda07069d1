/*
 * Shortens a DOS path at its last backslash by plain text search, without looking at the disk.
 */
#include "chooser/path_cutting.h"

namespace {
constexpr size_t ROOT_BACKSLASH_INDEX = 2; // the backslash of a root such as C:
}

void cutLastPart(std::string& path) {
    size_t backslash = path.rfind('\\');
    if (backslash == std::string::npos) return;
    // C:\DOOM has its last backslash at index 2 and becomes C:\, while C:\DOOM\WADS becomes
    // C:\DOOM.
    path.erase(backslash == ROOT_BACKSLASH_INDEX ? backslash + 1 : backslash);
}

void cutAfterLastBackslash(std::string& path) {
    size_t backslash = path.rfind('\\');
    if (backslash == std::string::npos) return;
    path.erase(backslash + 1);
}
