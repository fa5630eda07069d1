// Enter: what it would start, worked out one way for every caller, and
// what it ends in.
#pragma once
#include "analysis/wad_needs.h"
#include "launcher/launch_plan.h"
#include "state/program_state.h"

#include <cstdint>
#include <string>
#include <vector>

// The level and skill to start at: the file's first level and the skill
// chosen, unless the level screen chose others.
struct LevelChoice {
    std::string level;
    uint8_t skill = 0;
    bool chosen = false; // the level screen chose the level
    std::string demo = {}; // a demo lump chosen there to play back, or empty
    bool continues = false; // the newest save of the files is loaded instead
};

// What Enter would start on the highlighted file and the marks: the files
// of the start with the game it is for, and the plan; or why nothing
// starts; or that it asks which game.
struct PlannedStart {
    std::string refusal;         // nothing starts, and why
    bool stopped = false;        // Esc stopped the reading of the marked files: the refusal says so
    bool asksWhichGame = false;  // the files fit either game and no answer was given
    int game = 0;                // 1 for DOOM, 2 for DOOM 2, once known
    std::vector<std::string> setDosPaths; // the files of the start in load order, as DOS paths
    bool setInArchive = false;   // a file of them is inside an archive
    LaunchRequest request = {};
    LaunchPlan plan = {};
    std::string iwadFound = {}; // the game's IWAD as the look-up found it, whether or not a port plays the files
    LaunchFindings findings = {}; // what the look-up found, for another port to be tried
    bool portChosen = false;      // the port is the one chosen for the file on the level screen
    bool iwadChosen = false;      // likewise the IWAD
};

// The one way to what Enter starts, from the start directory: the marked
// set or the highlighted file of the listing directory, the level choice,
// and the answer to the question which game (0 for none yet). The current
// directory is current again afterwards; nothing is written.
PlannedStart planStart(ProgramState& state, const std::string& listingDirectory, const LevelChoice& choice,
                       int answer = 0);
// The names of the installed ports that play what the highlighted file
// (and the marks) need, in the search order: those the level screen steps through.
std::vector<std::string> portsPlayingTheFile(ProgramState& state, const std::string& listingDirectory);
// Every IWAD of the highlighted file's game that fits it, in the order of
// preference: those the level screen steps through.
std::vector<std::string> iwadsForTheFile(ProgramState& state, const std::string& listingDirectory);
// Reads every marked file not yet read, saying how far it has come when
// there are many; false when Esc stopped it (what was read is kept).
bool readTheMarkedFiles(ProgramState& state);
// The analysis of a marked file, kept while the file is unchanged.
WadAnalysis analysisOfMarkedFile(ProgramState& state, const std::string& hostPath);
// The host paths of the files Enter starts, in load order: the marked
// files in the order of marking, then the highlighted one unless marked.
std::vector<std::string> hostPathsOfTheStart(ProgramState& state);
// The game Enter takes where it would ask: the first the flags leave.
int firstPossibleGame(const Findings& findings);
// The level and skill Enter starts at from the list: the file's first
// level and the skill chosen.
LevelChoice choiceOfFindings(const Findings& findings);
// Continue: the start that loads the newest save of the files.
LevelChoice continuingChoice(const Findings& findings);

// "starts dsda-doom (as doom) with freedoom2.wad" and every warning the
// start would print, that it asks which game, or why nothing would start.
std::string startPreview(const PlannedStart& start);
// The files and directories the start makes before the game runs: the
// unpacked archive entries, the demo's cache file, the save directory.
std::vector<std::string> madeByTheStart(const LaunchPlan& plan);

// What Enter ends in: nothing (the level screen left as usual), a refusal
// already shown in place, a game that was played and came back to the
// screen as it stood, the question which game cancelled (the program ends
// as Esc in the list), a start in place of the program whose files are in
// place, or nothing to start in an empty directory.
enum class EnterEnd { None, Refused, Played, Cancelled, Start, EmptyDirectory };
struct EnterOutcome {
    EnterEnd end = EnterEnd::None;
    LaunchPlan plan = {};
};

EnterOutcome pressEnter(ProgramState& state);
EnterOutcome pressEnterAt(ProgramState& state, const LevelChoice& choice);
// The heading printed on the terminal before the game: "Kerdal: starting
// ..." and the command that starts it, for the shell.
std::string startHeading(const LaunchPlan& plan, const std::string& startHostDirectory);
// Starts the planned game in place of the program, or ends the program
// with the reason it could not.
[[noreturn]] void startPlannedGame(const LaunchPlan& plan);
// Enter on a directory without WAD files ends the program as a start that
// had nothing to start.
[[noreturn]] void endWithNothingStarted();
