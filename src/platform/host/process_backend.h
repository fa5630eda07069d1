// The link-time seam of the process services: the program links the host
// backend (execv, exit), the tests link one that records the calls.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct HostCommand {
    std::string program; // host path of the executable
    std::vector<std::string> arguments; // argv, argv[0] included
    std::string workingDirectory;
    std::vector<std::pair<std::string, std::string>> environment; // added variables
    std::string notice; // a line for standard error once the terminal is given back, or empty
};

// Replaces the running program; returns only on failure, with the reason.
void hostReplaceProgram(const HostCommand& command, std::string& failure);
// Ends the program; the shell lines follow the final screen on standard output.
[[noreturn]] void hostExitProgram(int code, const std::vector<std::string>& shellLines);
