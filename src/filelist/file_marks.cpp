/*
 * Keeps the marked files as a list of host paths in the order of marking, and derives the colour
 * of an entry from it. Marks are compared by path and not by page index, so they outlast a change
 * of page. toggleMark changes the list, while dropMarksOfVanishedFiles and marksOfFilesThere hold
 * it against what is on the disk.
 */
#include "filelist/file_marks.h"

#include "platform/dos/dos.h"

#include <algorithm>

std::string hostPathOfEntry(const FilePage& page, uint16_t index) {
    return hostPathOfDosPath(wadFileNameOf(page.entries[index].name).c_str());
}

bool entryMarked(const ProgramState& state, uint16_t index) {
    const MarkedFiles& marked = state.markedFiles;
    if (marked.empty()) return false;
    return std::find(marked.begin(), marked.end(), hostPathOfEntry(state.page, index)) != marked.end();
}

void toggleMark(ProgramState& state, uint16_t index) {
    std::string path = hostPathOfEntry(state.page, index);
    // An entry without a host path cannot be marked.
    if (path.empty()) return;
    MarkedFiles& marked = state.markedFiles;
    auto mark = std::find(marked.begin(), marked.end(), path);
    if (mark != marked.end()) {
        // Erasing keeps the order of the others: with a, b, c marked, toggling b twice leaves a,
        // c, b.
        marked.erase(mark);
    } else {
        marked.push_back(path);
    }
}

namespace {

bool fileIsThere(const std::string& hostPath) {
    FileIdentity identity;
    return hostFileIdentity(hostPath, identity);
}

} // namespace

std::vector<std::string> dropMarksOfVanishedFiles(MarkedFiles& marked) {
    std::vector<std::string> gone;
    for (const std::string& path : marked)
        if (!fileIsThere(path)) gone.push_back(path);
    // Goes by the list just gathered and does not ask the disk again, so the paths returned are
    // exactly those removed.
    std::erase_if(marked, [&](const std::string& path) { return std::find(gone.begin(), gone.end(), path) != gone.end(); });
    return gone;
}

size_t marksOfFilesThere(const MarkedFiles& marked) {
    return static_cast<size_t>(std::count_if(marked.begin(), marked.end(), fileIsThere));
}

// A WAD inside an archive of the directory is drawn in cyan.
TextColor entryColor(const ProgramState& state, uint16_t index, bool highlighted) {
    // A mark outranks the archive colour, so a marked WAD inside an archive is yellow too.
    if (entryMarked(state, index)) return highlighted ? TextColor::White : TextColor::Yellow;
    if (state.page.entries[index].attributes & ATTR_IN_ZIP) return highlighted ? TextColor::LightCyan : TextColor::Cyan;
    return highlighted ? TextColor::LightGrey : TextColor::DarkGrey;
}
