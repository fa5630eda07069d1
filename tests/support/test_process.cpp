/*
 * Records programs instead of starting them: hostRunProgram() notes the command, writes the file a
 * test asked for and returns the preset end, while replacing or leaving the program becomes an
 * exception that the test can catch.
 */
#include "test_process.h"

#include <algorithm>
#include <fstream>

namespace {
bool startSucceeds = true;
std::string startFailure;
ProgramEnd runEnd;
std::vector<ProgramRun> runs;
std::pair<std::string, std::string> runWrites; // the file a run writes and its content

void writeWhatTheRunWrites(const HostCommand& command) {
    std::string path = command.workingDirectory + "/" + runWrites.first;
    if (runWrites.first == "-statdump") {
        auto word = std::find(command.arguments.begin(), command.arguments.end(), "-statdump");
        // Nothing is written when the word is absent or stands last. Otherwise the argument after
        // it is the path as it stands, not joined to the working directory.
        if (word == command.arguments.end() || word + 1 == command.arguments.end()) return;
        path = *(word + 1);
    }
    std::ofstream(path, std::ios::binary) << runWrites.second;
}
} // namespace

void setProgramRunEnd(const ProgramEnd& end) { runEnd = end; }
void setProgramRunWrites(const std::string& file, const std::string& content) { runWrites = {file, content}; }
const std::vector<ProgramRun>& programsRun() { return runs; }
// The outcome set by setProgramStartSucceeds() is kept.
void resetProgramRuns() {
    runs.clear();
    runEnd = ProgramEnd{};
    runWrites = {};
}

ProgramEnd hostRunProgram(const HostCommand& command, const std::string& heading) {
    runs.push_back({command, heading});
    if (!runWrites.first.empty()) writeWhatTheRunWrites(command);
    return runEnd;
}

void setProgramStartSucceeds(bool succeeds, const std::string& reason) {
    startSucceeds = succeeds;
    startFailure = reason;
}

void hostReplaceProgram(const HostCommand& command, std::string& failure) {
    // A successful replacement never returns to its caller, hence the throw; only a failed one
    // goes on to fill failure.
    if (startSucceeds) throw ProgramReplaced{command};
    failure = startFailure;
}

void hostExitProgram(int code, const std::vector<std::string>&) { throw ProgramExited{code}; }
