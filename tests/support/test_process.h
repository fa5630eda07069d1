// The recording process backend of the tests.
#pragma once
#include "platform/host/process_backend.h"

#include <string>

struct ProgramExited {
    int code;
};

struct ProgramReplaced {
    HostCommand command;
};

// When false, a start fails with this reason, as a failed execv would.
void setProgramStartSucceeds(bool succeeds, const std::string& reason = "Exec format error");
