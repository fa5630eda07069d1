// The DOOM source port installed on the host, found the way Linux players
// set it up: DOOMPORT or ~/.doomport, else the first of the well-known
// ports on the PATH that plays what the file needs.
#pragma once
#include "platform/host/port_families.h"

#include <string>

// What the file to be played needs of a port, as the launcher found it.
struct PortNeeds {
    bool known = false;
    std::string fileName; // for messages
    PortFamily family = PortFamily::Vanilla;
    int complevel = NO_COMPLEVEL;
    std::string reason;   // the first sign of the family, or empty
};

struct PortChoice {
    bool ready = false;
    std::string path;           // host path of the program
    std::string name;           // its file name once links are followed
    bool takesComplevel = false;
    std::string notice;         // a line for standard error before the game starts, or empty
    std::string failure;        // why there is none, when not ready
    bool someInstalled = false; // ports are installed, but none plays the file
};

PortChoice chooseSourcePort(const PortNeeds& needs);
// Whether a port of that program name (links followed) plays the family,
// and whether it takes -complevel; a program the table does not know is
// taken to play anything.
bool portPlays(const std::string& programName, PortFamily family);
bool portTakesComplevel(const std::string& programName);
// A program of that name in an absolute directory of the PATH, in
// /usr/local/games or in /usr/games: an empty or relative entry of the
// PATH names the current directory, where add-ons are unpacked.
bool findHostProgram(const std::string& name, std::string& found);
// The path made absolute from the directory where Kerdal started.
std::string absoluteHostPath(const std::string& path);
// "a ZDoom-family port (MAP01: UDMF map)"
std::string portNeededPhrase(const PortNeeds& needs);
