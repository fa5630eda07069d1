#include "kerdal_harness.h"

#include "test_game_places.h"

#include "platform/dos/dos.h"
#include "shell/run_kerdal.h"
#include "state/program_state.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

void startDosAt(const std::string& driveMap, const std::string& hostDirectory) {
    setenv("KERDAL_DRIVES", driveMap.c_str(), 1);
    if (chdir(hostDirectory.c_str()) != 0) throw std::runtime_error("cannot enter " + hostDirectory);
    initDosLayer();
}

void resetTestRun() {
    resetTestConsole();
    setProgramStartSucceeds(true);
    resetProgramState();
    listingDirectoryArgument.clear();
    // The user's own configuration never reaches a test.
    setenv("XDG_CONFIG_HOME", "/nonexistent/kerdal-test-config", 1);
    setenv("DOOMPORT", "/nonexistent/kerdal-test-port", 1);
    setTestGamePlaces({}, {});
}

RunOutcome runKerdalWith(const std::vector<ScriptStep>& script, bool withMouse) {
    resetTestRun();
    setTestMouse(withMouse);
    setScript(script);
    return runUntilEnd([] { runKerdal(); });
}
