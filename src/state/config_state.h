// The configuration of KERDAL.CFG and what start-up records about the run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t CONFIG_FIELD_SIZE = 255; // 254 characters and the NUL

struct Config {
    char listingDirectory[CONFIG_FIELD_SIZE];
    char doom1Directory[CONFIG_FIELD_SIZE];
    char doom2Directory[CONFIG_FIELD_SIZE];
    char extraParameters[CONFIG_FIELD_SIZE];
};

extern Config config;
// True when a KERDAL.CFG was read, so that its directories are the user's own.
extern bool configurationFileFound;
// The file read was the user's own, in the XDG configuration place, which
// no unpacked archive can plant; only its game directories may hold a host
// program that Enter runs.
extern bool userConfigurationRead;
// The directory named on the command line, as a DOS path; listed at start
// in place of the first line of KERDAL.CFG. Empty when none was named.
extern std::string listingDirectoryArgument;
// The DOS name of a WAD file named on the command line, highlighted at
// start in its directory, or empty.
extern std::string listingFileArgument;
// The drive and directory current at start; restored before the program ends.
extern char* startupDirectory;
// 1 when no mouse answered at start-up: every mouse operation is skipped.
extern uint16_t mouseAbsent;

// Makes startupDirectory current again and releases it.
void restoreStartupDirectory();
