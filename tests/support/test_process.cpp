/*
 * Throws where a real host would replace or end the process, so control returns to the test; a
 * start set to fail returns instead.
 */
#include "test_process.h"

namespace {
bool startSucceeds = true;
std::string startFailure;
} // namespace

void setProgramStartSucceeds(bool succeeds, const std::string& reason) {
    startSucceeds = succeeds;
    startFailure = reason;
}

void hostReplaceProgram(const HostCommand& command, std::string& failure) {
    if (startSucceeds) throw ProgramReplaced{command};
    failure = startFailure;
}

void hostExitProgram(int code, const std::vector<std::string>&) { throw ProgramExited{code}; }
