#include "kerdal_harness.h"

#include "platform/archive/zip_archive.h"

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

namespace {
// The XDG configuration home of the runs; a test's own tree once it writes
// one, which goes away with the tree.
std::string userConfigurationHome = "/dev/null/kerdal-test-config";
ProgramState state;
} // namespace

ProgramState& testState() { return state; }

void writeUserConfiguration(const TempTree& tree, const std::string& content) {
    tree.writeFile("xdg-config/kerdal/KERDAL.CFG", content);
    userConfigurationHome = tree.path("xdg-config");
    setenv("XDG_CONFIG_HOME", userConfigurationHome.c_str(), 1);
}

void resetTestRun() {
    resetTestConsole();
    setProgramStartSucceeds(true);
    resetProgramRuns();
    // The game takes the program's place unless a test asks for the wait and the comeback.
    setenv("KERDAL_EXEC", "1", 1);
    state = ProgramState{};
    forgetArchiveEntries();
    closeEveryFile();
    trustListings(false); // a run that ended inside a batch of trusted work leaves none behind
    // The user's own configuration never reaches a test.
    setenv("XDG_CONFIG_HOME", userConfigurationHome.c_str(), 1);
    setenv("DOOMPORT", "/nonexistent/kerdal-test-port", 1);
    setenv("XDG_DATA_DIRS", "/dev/null/kerdal-test-data", 1);
    // No save directory is made outside a test's tree: saves are off unless a test names a place.
    setenv("KERDAL_SAVES", "", 1);
    setenv("XDG_CACHE_HOME", "/dev/null/kerdal-test-cache", 1);
    // Nothing is remembered, and no log kept, unless a test names a place.
    setenv("KERDAL_STATE", "", 1);
    // No test reaches the real archive: one that wants it names its own server.
    setenv("KERDAL_IDGAMES_API", "", 1);
    setenv("KERDAL_IDGAMES_MIRRORS", "", 1);
    setenv("XDG_STATE_HOME", "/dev/null/kerdal-test-state", 1);
    setTestGamePlaces({});
}

RunOutcome runKerdalWith(const std::vector<ScriptStep>& script, bool withMouse) {
    resetTestRun();
    setTestMouse(withMouse);
    setScript(script);
    return runUntilEnd([] { runKerdal(state); });
}
