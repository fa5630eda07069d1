// The parts of a plan that its files share: the words of the command,
// the port chosen for the needs, the source port's command and the level
// refusal.
#pragma once
#include "launcher/launch_plan.h"

#include <initializer_list>
#include <string>
#include <vector>

// Whether one of the words is one of those wanted, in any case.
bool holdsWord(const std::vector<std::string>& words, std::initializer_list<const char*> wanted);
// The program with its leading words and the game's words as a host
// program takes them, to run in the game directory.
HostCommand commandOf(const std::string& program, std::vector<std::string> leadingWords,
                      const std::vector<std::string>& words, const LaunchFindings& findings);
// That the game's own program is not in the game directory, and what was looked for.
std::string missingProgram(const LaunchRequest& request, const LaunchFindings& findings);
// The lines as one text, a line break between them.
std::string joinedLines(const std::vector<std::string>& lines);

struct ChosenPort {
    PortCandidate port;
    std::string notice;
    bool someInstalled = false; // ports are installed, but none plays the file
    std::string failure;
};

// What the whole start needs: the most a file of the set asks, or its demo.
PortNeeds needsOfRequest(const LaunchRequest& request);
ChosenPort choosePort(const LaunchFindings& findings, const PortNeeds& needs);
// "dsda-doom (as doom)" for a link of another name, "uzdoom (Flatpak
// org.zdoom.UZDoom)" for a Flatpak, else the program's own name.
std::string shownNameOf(const PortCandidate& port);

// Nothing to start in the game directory: the source port of the host,
// with the game's IWAD unless the words name one.
Result<LaunchPlan> planSourcePort(const LaunchRequest& request, const std::vector<std::string>& words,
                                  const LaunchFindings& findings);

// Why the level warped to cannot start, or empty.
std::string levelRefusal(const LaunchRequest& request);
// That the start goes to another level than the file's first, as that one
// has no player 1 start; empty when it goes to the level it names.
std::string warpMoveNote(const LaunchRequest& request);
