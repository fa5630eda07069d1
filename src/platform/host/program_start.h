// Starting a planned program in place of the running one, standard
// output, and the lines left for the shell when the program ends.
#pragma once
#include "platform/host/process_backend.h"

#include <string>

// Replaces the running program by the command; returns only when it could
// not be started, with the whole reason.
std::string replaceProgram(const HostCommand& command, const std::string& programName);

// The host path of the current drive's current directory.
std::string hostPathOfCurrentDirectory();
