// The plan of a start: what the request asks for and what the host holds
// go in; the program, its argument vector, its directory, its environment
// and its notice come out, or the whole reason nothing can start. Nothing
// here looks at the host or changes anything.
#pragma once
#include "analysis/wad_format.h"
#include "games/source_ports.h"
#include "platform/host/process_backend.h"
#include "platform/text/result.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>


// A level of a file to be played, as the analysis found it.
struct LaunchLevel {
    std::string level;  // ExMy, MAPnn or the marker a map list names
    bool player1 = false;
    bool things = false; // it has things at all
    bool readWhole = true; // its things were read to the end, so the two above are the whole truth
};

// A file to be played, as the analysis and the listing know it.
struct LaunchFile {
    std::string dosPath; // the listing directory, a backslash and its DOS name
    WadKind kind = WadKind::NotWad;
    PortNeeds needs;
    std::string hostName = {};            // for messages
    std::string hostPath = {};            // where it is on the host (inside an archive: ARCHIVE/ENTRY)
    std::vector<LaunchLevel> levels = {}; // every level a port plays, in directory order
    std::string dehackedBeside = {};      // host path of a .deh or .bex of its stem beside it, or empty
};

// What Enter asks for.
struct LaunchRequest {
    std::vector<LaunchFile> files; // in load order
    bool doom1 = false;            // the game chosen: DOOM, else DOOM 2
    std::string warpLevel;         // the file's first level (ExMy or MAPnn), or empty
    bool levelChosen = false;      // the level screen chose warpLevel
    uint8_t skill = 0;             // 1 to 5, or 0 for none
    std::string gameDirectory;     // the configured directory of the game, as written
    std::string extraParameters;   // the configuration's extra words, as written
    bool usersOwnConfiguration = false; // only its absolute directories may hold a host program
    bool extraWordsOfStartDirectory = false; // from a KERDAL.CFG of the start directory
    // A demo lump of the last file to play back instead of a level, the
    // family its version needs, and where it is written for a port that
    // cannot take a lump's name.
    std::string demo = {};
    PortFamily demoFamily = PortFamily::Vanilla;
    std::string demoCachePath = {};
    std::vector<std::string> notes = {}; // lines the start prints before the game, beside its own warnings
    // The words that load a save instead of warping to a level
    // ("-loadgame 3"), or none.
    std::vector<std::string> loadGame = {};
};

// Where a DOS path of the command line leads on the host.
struct WordPath {
    std::string hostPath;
    bool isDirectory = false;
};

enum class ProgramKind { Missing, Host, Dos, NotRunnable };

// The game's own program in its directory, as the look-up found it.
struct GameProgram {
    ProgramKind kind = ProgramKind::Missing;
    std::string hostPath;
    std::string hostName;
    std::string lookedFor;        // "DOOM2.COM, DOOM2.EXE, doom2"
    std::string untrustedProgram; // a host program there not taken, or empty
};

struct PortCandidate {
    std::string path;
    std::string name;        // the program's file name once links are followed
    std::string flatpakApp = {}; // the app id of a port installed as a Flatpak, or empty
};

// Who chose the port: nobody, DOOMPORT, ~/.doomport, the level screen for
// the file, or the save being continued, which only some ports load.
enum class PortChoiceSource { None, Variable, Link, ChosenForTheFile, Save };

// What the host holds for a start.
struct LaunchFindings {
    std::string gameDirectoryDos;  // the directory that entering the game directory made current
    std::string gameDirectoryHost;
    bool gameDirectoryEntered = false;
    GameProgram program;
    std::map<std::string, WordPath> wordPaths; // the words that are DOS paths of a file or directory
    PortChoiceSource usersPortSource = PortChoiceSource::None;
    std::string usersPortValue;             // DOOMPORT as set
    Result<PortCandidate> usersPort;        // the port the user chose, when a source names one
    std::vector<PortCandidate> installedPorts; // in the search order
    std::vector<std::string> portPlaces;    // where ports were looked for after the PATH
    Result<std::string> iwad;               // absolute host path
    std::vector<std::string> iwadsFound;    // every IWAD of the game that fits, the one above first
    std::string dosbox;                     // empty when it is not installed
    std::string flatpak;                    // likewise
    std::string savesRoot;                  // where each WAD's saves go, below it; empty for nowhere
    std::string saveDirectory;              // the start's save directory below savesRoot, or empty for none
    std::string savesFailure;               // why the file's save directory cannot be made, or empty
    // The entries of archives that the start names, each with the cache
    // file it is unpacked to: the port is given that file.
    std::map<std::string, std::string> unpacked;
    bool headless = false;
    std::string homeDirectory; // never granted whole to a sandbox
};

struct LaunchPlan {
    HostCommand command;
    std::string programName; // for messages: "dsda-doom (as doom)", "DOOM2.EXE"
    std::string iwad = {};                  // the IWAD it is given, or empty
    std::vector<std::string> warnings = {}; // printed on standard error before it starts
    std::string saveDirectory = {};          // to be made just before the start, or empty
    std::vector<std::string> dehackedFiles = {}; // given with -deh, in load order
    std::string demoToWrite = {};            // the cache file the demo lump goes to before the start, or empty
    std::vector<std::string> toUnpack = {};  // the archive entries to unpack before the start
    std::string portName = {}; // a source port's own name ("dsda-doom"), or empty for the game's program
};
// The save directory of the request's files below the root, named so that
// the saves of one file or set are never another's: the stem of each file
// in load order joined by "+" (an archive entry as ARCHIVE-ENTRY) and a
// hash of their host paths, "scythe-1a2b3c4d". Empty when saves are off or
// no file holds levels.
std::string saveDirectoryOf(const LaunchRequest& request, const std::string& savesRoot);
// The name the saves had before: the stem of the first file with levels.
std::string earlierSaveDirectoryOf(const LaunchRequest& request, const std::string& savesRoot);

// The game's words after its name, as DOS passes them: -warp, -skill, the
// file and the extra words' slots, empty ones included.
std::vector<std::string> gameWords(const LaunchRequest& request);
// "DOOM" or "DOOM2".
const char* gameProgramName(bool doom1);
// The game every level of the file is for, when they are all of one:
// 1 for DOOM, 2 for DOOM 2, 0 when they are of both or there are none.
int gameOfLevels(const LaunchFile& file);
// The level -warp goes to for the game: the level chosen, else the
// file's first level when it is of that game and the file has it, else
// the file's first level of that game; empty for none.
std::string warpTarget(const LaunchRequest& request);
Result<LaunchPlan> planLaunch(const LaunchRequest& request, const LaunchFindings& findings);
// The command for a POSIX shell that starts what the plan starts, from
// the start directory; or, when it cannot, a comment that says why.
std::string shellLineOf(const Result<LaunchPlan>& plan, const std::string& startDirectory);
