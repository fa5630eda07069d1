/*
 * Keeps marks in markedFiles as host paths, not page indexes, so a mark stays with its file when
 * another page is scanned.
 */
#include "filelist/file_marks.h"

#include "platform/dos/dos.h"
#include "state/file_page.h"
#include "state/marks_state.h"

#include <algorithm>

std::string hostPathOfEntry(uint16_t index) { return hostPathOfDosPath(wadFileNameOf(filePage[index].name).c_str()); }

bool entryMarked(uint16_t index) {
    // Drawing the grid asks this for each name, so the path lookup is spared while nothing is
    // marked.
    if (markedFiles.empty()) return false;
    return std::find(markedFiles.begin(), markedFiles.end(), hostPathOfEntry(index)) != markedFiles.end();
}

void toggleMark(uint16_t index) {
    std::string path = hostPathOfEntry(index);
    // An empty path in the list would match each entry that has none.
    if (path.empty()) return;
    auto mark = std::find(markedFiles.begin(), markedFiles.end(), path);
    if (mark != markedFiles.end()) {
        markedFiles.erase(mark);
    } else {
        // A file unmarked and marked again goes to the end of the playing order.
        markedFiles.push_back(path);
    }
}

// A WAD inside an archive of the directory is drawn in cyan.
TextColor entryColor(uint16_t index, bool highlighted) {
    // The mark is tested first, so a marked file inside an archive shows yellow, not cyan.
    if (entryMarked(index)) return highlighted ? TextColor::White : TextColor::Yellow;
    if (filePage[index].attributes & ATTR_IN_ZIP) return highlighted ? TextColor::LightCyan : TextColor::Cyan;
    return highlighted ? TextColor::LightGrey : TextColor::DarkGrey;
}
