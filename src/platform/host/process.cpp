// Program exit, and replacing the running program by a planned one.
#include "platform/console/console.h"
#include "platform/host/process_backend.h"
#include "platform/host/program_start.h"

#include <string>
#include <vector>

// hostReplaceProgram comes back only on failure, so reaching the return already means the program
// did not start.
std::string replaceProgram(const HostCommand& command, const std::string& programName) {
    std::string failure;
    hostReplaceProgram(command, failure);
    return programName + " (" + command.program + ") could not be started: " + failure;
}

// The backend gives the terminal up for the child; taking it back belongs here, after the child's
// end, even when it never started.
ProgramEnd runProgram(const HostCommand& command, const std::string& heading) {
    ProgramEnd end = hostRunProgram(command, heading);
    takeTerminalBack();
    return end;
}

void exitProgram(int code, const std::vector<std::string>& shellLines) { hostExitProgram(code, shellLines); }
