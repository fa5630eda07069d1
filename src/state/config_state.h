// The configuration of KERDAL.CFG and what start-up records about the run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t CONFIG_FIELD_SIZE = 255; // 254 characters and the NUL

struct Config {
    char listingDirectory[CONFIG_FIELD_SIZE] = "";
    char doom1Directory[CONFIG_FIELD_SIZE] = "";
    char doom2Directory[CONFIG_FIELD_SIZE] = "";
    char extraParameters[CONFIG_FIELD_SIZE] = "";
};

// What the command line names to list at start.
struct ListingArguments {
    // The directory named, as a DOS path; listed in place of the first line
    // of KERDAL.CFG. Empty when none was named.
    std::string directory;
    // The DOS name of a WAD file named, highlighted at start in its
    // directory, or empty.
    std::string file;
};

// The idgames archive as the user's own KERDAL.CFG names it, after its
// fourth line: "idgames-api URL", "idgames-mirrors URL...", "idgames-downloads
// DIRECTORY". Empty: not named there.
struct ArchiveSettings {
    std::string api;
    std::string mirrors;
    std::string downloads;
};

struct Setup {
    Config config;
    // A KERDAL.CFG was read, so that its directories are the user's own.
    bool configurationFileFound = false;
    // The file read was the user's own, in the XDG configuration place, which
    // no unpacked archive can plant; only its game directories may hold a host
    // program that Enter runs.
    bool userConfigurationRead = false;
    ListingArguments arguments;
    // The drive and directory current at start; restored before the program
    // ends, and empty once it has been.
    std::string startupDirectory;
    // 1 when no mouse answered at start-up: every mouse operation is skipped.
    uint16_t mouseAbsent = 1;
    // The game takes Kerdal's place, as on DOS, instead of Kerdal waiting
    // for it and coming back (--exec, KERDAL_EXEC=1).
    bool startsByReplacing = false;
    ArchiveSettings archive = {};
};
