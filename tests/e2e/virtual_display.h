// A virtual X display for the windows of the games the tests start, and
// what /proc says of a started game.
#pragma once
#include <string>
#include <sys/types.h>

// Xvfb on a display number it picks itself, when Xvfb is installed.
struct VirtualDisplay {
    pid_t server = -1;
    std::string name;
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool available() const { return !name.empty(); }
    std::string windowTree() const;
};

// The arguments of a running process, each followed by a blank.
std::string commandLineOf(pid_t pid);
// The command line once it reads as expected (or holds the part), or after
// a second as it then stands: a process shows its old one, or none, for a
// moment during exec.
std::string commandLineWhenItIs(pid_t pid, const std::string& expected);
std::string commandLineWhenItHolds(pid_t pid, const std::string& part);
// The program a process runs, from /proc; empty once it is gone.
std::string executableOf(pid_t pid);
