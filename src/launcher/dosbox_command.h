// The DOSBox command that runs a DOS program in a host directory, built
// from what the DOS layer has resolved, or the reason it cannot be built.
#pragma once
#include "platform/host/process_backend.h"
#include "platform/text/result.h"

#include <string>
#include <vector>

struct DosboxWord {
    std::string text;     // the word as the command line holds it
    std::string hostFile; // the host path when the word names a file on a drive, else empty
};

struct DosboxRequest {
    std::string dosbox;        // host path of dosbox; empty when it is not installed
    std::string programName;   // host name of the DOS program in the game directory
    std::string gameDirectory; // host path, mounted as C:
    std::string commandLine;   // the program's command line as DOS would pass it
    std::vector<DosboxWord> words;
    bool headless = false;     // no display: DOSBox runs on SDL's dummy video driver
};

Result<HostCommand> planDosboxCommand(const DosboxRequest& request);
