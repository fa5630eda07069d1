#include "state/program_state.h"

#include "platform/dos/dos.h"

void restoreStartupDirectory(Setup& setup) {
    if (setup.startupDirectory.empty()) return;
    setDrive(driveNumberOfLetter(setup.startupDirectory[0]));
    changeDirectory(setup.startupDirectory.c_str());
    setup.startupDirectory.clear();
}
