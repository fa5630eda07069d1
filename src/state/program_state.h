// The program's state, owned by the one who runs it and passed to what
// uses it; a new run starts from ProgramState{}.
#pragma once
#include "state/analyses_state.h"
#include "state/config_state.h"
#include "state/file_page.h"
#include "state/findings_state.h"
#include "state/list_view.h"
#include "state/marks_state.h"
#include "state/navigation_state.h"
#include "store/collection_index.h"
#include "store/play_store.h"

#include <set>
#include <string>

struct ProgramState {
    Setup setup;
    FilePage page;
    Navigation navigation;
    Findings findings;
    MarkedFiles markedFiles;
    Analyses analyses;
    MainLoopState loop;
    PlayStore store;
    ListView list;
    CollectionIndex index; // opened at the first file the screen keeps in it
    bool indexTried = false;
    std::set<std::string> keptInIndex = {}; // "path size time" of the files the index holds as they are, seen this run
};

// Makes the start directory current again and forgets it.
void restoreStartupDirectory(Setup& setup);
// The page entry that is highlighted.
inline const FileEntry& highlightedEntry(const ProgramState& state) {
    return state.page.entries[state.navigation.selectedIndex];
}
// What the last analysis of the highlighted file found.
inline WadAnalysis& lastWadAnalysis(ProgramState& state) { return *state.analyses.last; }
// The index of the collection, opened the first time the screen needs it
// and kept open for the run; its database is null when there is none.
CollectionIndex& screenIndex(ProgramState& state);
