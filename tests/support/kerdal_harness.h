// Runs the whole program on the test console in a temporary directory tree.
#pragma once
#include "platform/host/process_backend.h"
#include "state/program_state.h"
#include "temp_tree.h"
#include "test_console.h"

#include <cstdint>
#include <string>
#include <vector>

// Maps the drives and starts the DOS layer in a host directory.
void startDosAt(const std::string& driveMap, const std::string& hostDirectory);
// The program's state of the runs, read by the tests after a run.
ProgramState& testState();
// The test console and process backend cleared, and a fresh program state.
void resetTestRun();
// Writes the user's own KERDAL.CFG, in the XDG configuration place below
// the tree, and lets the runs that follow read it.
void writeUserConfiguration(const TempTree& tree, const std::string& content);

struct RunOutcome {
    enum class End { Exited, Replaced, ScriptEnded } end = End::ScriptEnded;
    int exitCode = -1;
    HostCommand command;
};

// Runs start-up, the main loop and the exit on the scripted console.
RunOutcome runKerdalWith(const std::vector<ScriptStep>& script, bool withMouse = true);
// Calls a piece of the program that may end it, and reports how it ended.
template <typename Action>
RunOutcome runUntilEnd(Action action);

#include "kerdal_harness_impl.h"
