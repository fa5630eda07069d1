#include "test_process.h"

namespace {
bool startSucceeds = true;
std::string startFailure;
ProgramEnd runEnd;
std::vector<ProgramRun> runs;
} // namespace

void setProgramRunEnd(const ProgramEnd& end) { runEnd = end; }
const std::vector<ProgramRun>& programsRun() { return runs; }
void resetProgramRuns() {
    runs.clear();
    runEnd = ProgramEnd{};
}

ProgramEnd hostRunProgram(const HostCommand& command, const std::string& heading) {
    runs.push_back({command, heading});
    return runEnd;
}

void setProgramStartSucceeds(bool succeeds, const std::string& reason) {
    startSucceeds = succeeds;
    startFailure = reason;
}

void hostReplaceProgram(const HostCommand& command, std::string& failure) {
    if (startSucceeds) throw ProgramReplaced{command};
    failure = startFailure;
}

void hostExitProgram(int code, const std::vector<std::string>&) { throw ProgramExited{code}; }
