// The command line of kerdal: what to do, and on which directory or files.
#pragma once
#include <string>
#include <vector>

enum class RunMode { Screen, Help, Version, Report, Index, Search, Idgames, BadUsage };

struct CommandLine {
    RunMode mode = RunMode::Screen;
    std::string directory;          // Screen: the directory to list, or empty
    bool json = false;              // Report, Search: JSON Lines instead of aligned rows
    bool exec = false;              // Screen: the game takes Kerdal's place
    bool fresh = false;             // Report: every file analysed anew, the index left aside
    std::vector<std::string> paths; // Report: the files and directories to analyse; Index: the directories;
                                    // Search: the words; Idgames: "search" and the words, or "get" and DIR/FILENAME
    std::string problem;            // BadUsage: what is wrong
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
// The usage that --help prints, and the version line of --version.
const char* usageText();
std::string versionText();
