#include "kerdal_harness.h"

#include "analysis/info_panel.h"
#include "analysis/wad_findings.h"
#include "filelist/file_page.h"
#include "platform/dos.h"
#include "shell/config.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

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

void resetProgramState() {
    resetTestConsole();
    setProgramStartSucceeds(true);
    panelGame = GAME_DOOM1;
    noWadFound = 0;
    entryCount = 0;
    doom1Possible = GAME_POSSIBLE;
    doom2Possible = GAME_POSSIBLE;
    warpLevel[0] = '\0';
    if (startupDirectory != nullptr) releaseText(startupDirectory);
    startupDirectory = nullptr;
    config = Config{};
    quitRequested = false;
    selectedIndex = 0;
    pageSkip = 0;
}

RunOutcome runKerdalWith(const std::vector<ScriptStep>& script, bool withMouse) {
    resetProgramState();
    setTestMouse(withMouse);
    setScript(script);
    return runUntilEnd([] { runKerdal(); });
}
