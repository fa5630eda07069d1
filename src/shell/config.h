// The configuration of KERDAL.CFG and the state start-up records.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t CONFIG_FIELD_SIZE = 255; // 254 characters and the NUL

struct Config {
    char listingDirectory[CONFIG_FIELD_SIZE];
    char doom1Directory[CONFIG_FIELD_SIZE];
    char doom2Directory[CONFIG_FIELD_SIZE];
    char extraParameters[CONFIG_FIELD_SIZE];
};

extern Config config;
extern char* startupDirectory;
extern uint16_t mouseAbsent;

// Reads KERDAL.CFG from the current directory, or takes the defaults.
void readConfiguration();
// Makes startupDirectory current again and releases it.
void restoreStartupDirectory();
