// The recording process backend of the tests.
#pragma once
#include "platform/host/process_backend.h"

#include <string>
#include <vector>

struct ProgramExited {
    int code;
};

struct ProgramReplaced {
    HostCommand command;
};

// When false, a start fails with this reason, as a failed execv would.
void setProgramStartSucceeds(bool succeeds, const std::string& reason = "Exec format error");

// A program run as a child (Kerdal waits for it) ends as set here, and every
// one run is recorded with the heading printed before it.
struct ProgramRun {
    HostCommand command;
    std::string heading;
};
void setProgramRunEnd(const ProgramEnd& end);
const std::vector<ProgramRun>& programsRun();
// A program run as a child writes this file before it ends, as a port
// writes its statistics: a name relative to its working directory, or
// "-statdump" for the file its -statdump word names.
void setProgramRunWrites(const std::string& file, const std::string& content);
// Forgets the runs and ends them with status 0 again.
void resetProgramRuns();
