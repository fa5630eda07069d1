// What replaceProgram would start, worked out without starting it, and the
// shell command line that starts the same.
#pragma once
#include "platform/host/process_backend.h"
#include "platform/host/source_ports.h"

#include <string>
#include <vector>

struct ProgramPlan {
    bool ready = false;
    HostCommand command;
    std::string program; // its name, for messages
    std::string failure; // why nothing can be started, when not ready
};

// The program replaceProgram would start from the current directory with
// these arguments: the game directory's own, else the host's source port.
ProgramPlan planProgramStart(const char* name, const char* const* arguments);
// Whether a host program NAME may be taken from the current directory: only
// from a game directory that the configuration names, since the start
// directory is usually where downloaded add-ons were unpacked.
void setHostProgramsTrusted(bool trusted);
// What the file to be played needs, for the choice of the source port.
void setGameFileNeeds(const PortNeeds& needs);

// The command for a POSIX shell that starts what the plan starts, from
// the start directory; or, when it cannot, a comment that says why.
std::string shellLineOf(const ProgramPlan& plan, const std::string& startDirectory);
// A word as a POSIX shell reads it back unchanged.
std::string shellQuoted(const std::string& word);

// The host path of the current drive's current directory.
std::string hostPathOfCurrentDirectory();

// Lines written to standard output after the final screen when the
// program ends, never to the screen.
void queueShellLine(const std::string& line);
const std::vector<std::string>& queuedShellLines();
