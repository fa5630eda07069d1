/*
 * Restores the start directory and opens the index, each guarded so that repeated calls do the
 * work once.
 */
#include "state/program_state.h"

#include "platform/dos/dos.h"

void restoreStartupDirectory(Setup& setup) {
    if (setup.startupDirectory.empty()) return;
    setDrive(driveNumberOfLetter(setup.startupDirectory[0]));
    changeDirectory(setup.startupDirectory.c_str());
    setup.startupDirectory.clear();
}

CollectionIndex& screenIndex(ProgramState& state) {
    if (!state.indexTried) {
        // Set before the opening, so that a failed one is not repeated.
        state.indexTried = true;
        state.index = openCollectionIndex();
        waitLittleForTheIndex(state.index);
    }
    return state.index;
}
