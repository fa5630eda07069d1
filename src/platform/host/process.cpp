// Standard output, program exit, and replacing the running program by a
// planned one.
#include "platform/console/video_memory.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/process_backend.h"
#include "platform/host/program_start.h"

#include <string>
#include <vector>

// Passes program output byte by byte to the console and hands program replacement and exit to the
// host backend. The backend returns from a replacement only on failure, and that return is turned
// into a message for the caller.
void writeOutput(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) putConsoleByte(static_cast<uint8_t>(*p));
}

std::string replaceProgram(const HostCommand& command, const std::string& programName) {
    std::string failure;
    // On success this never returns, so the sentence below is built only when the start has
    // failed.
    hostReplaceProgram(command, failure);
    return programName + " (" + command.program + ") could not be started: " + failure;
}

std::string hostPathOfCurrentDirectory() { return hostPathOf(driveCurrentDirectory(currentDriveIndex())); }

void exitProgram(int code, const std::vector<std::string>& shellLines) { hostExitProgram(code, shellLines); }
