// Starting a planned program in place of the running one, and the end of
// the program with the lines left for the shell.
#pragma once
#include "platform/host/process_backend.h"

#include <string>
#include <vector>

// Replaces the running program by the command; returns only when it could
// not be started, with the whole reason.
std::string replaceProgram(const HostCommand& command, const std::string& programName);

// Runs the command as a child on the terminal, after the heading lines,
// and takes the terminal back when it has ended; how it ended.
ProgramEnd runProgram(const HostCommand& command, const std::string& heading);
// Ends the program; the shell lines follow the final screen on standard
// output, never on the screen.
[[noreturn]] void exitProgram(int code, const std::vector<std::string>& shellLines = {});
