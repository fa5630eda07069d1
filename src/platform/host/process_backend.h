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

// How a program run as a child ended.
struct ProgramEnd {
    enum class How { Exited, Signalled, NotStarted } how = How::Exited;
    int code = 0;               // the exit status, or the signal
    std::string failure;        // why it could not be started
    std::string output;         // the last of what it printed, at most PROGRAM_OUTPUT_KEPT bytes
    double seconds = 0;         // how long it ran
};
constexpr size_t PROGRAM_OUTPUT_KEPT = 256 * 1024;

// Replaces the running program; returns only on failure, with the reason.
void hostReplaceProgram(const HostCommand& command, std::string& failure);
// Runs the command as a child in the foreground of the terminal, which is
// given back before (the heading lines printed on it) and taken again
// after; its standard output and error reach the terminal and are kept.
ProgramEnd hostRunProgram(const HostCommand& command, const std::string& heading);
// Ends the program; the shell lines follow the final screen on standard output.
[[noreturn]] void hostExitProgram(int code, const std::vector<std::string>& shellLines);
