/*
 * Defines the variables the state headers declare and returns them to their starting values. Shell
 * code reads and changes them directly. startupDirectory is held text: both functions release it
 * and set it to null, so it is not released twice.
 */
#include "state/program_state.h"

#include "platform/dos/dos.h"

Config config;
bool configurationFileFound = false;
bool userConfigurationRead = false;
std::string listingDirectoryArgument;
std::string listingFileArgument;
char* startupDirectory = nullptr;
uint16_t mouseAbsent = 1;

FileEntry filePage[PAGE_CAPACITY];
uint16_t entryCount = 0;
uint8_t noWadFound = 0;

bool quitRequested = false;
uint16_t selectedIndex = 0;
int32_t pageSkip = 0;
uint32_t highlightCount = 0;

uint8_t doom1Possible = GAME_POSSIBLE;
uint8_t doom2Possible = GAME_POSSIBLE;
char warpLevel[WARP_LEVEL_SIZE] = "";
uint8_t chosenSkill = 0;
uint8_t panelGame = GAME_DOOM1;
std::vector<std::string> markedFiles;

// Leaves listingDirectoryArgument and listingFileArgument alone, because startUp reads them after
// this reset.
void resetProgramState() {
    config = Config{};
    configurationFileFound = false;
    userConfigurationRead = false;
    releaseText(startupDirectory);
    startupDirectory = nullptr;
    mouseAbsent = 1;
    entryCount = 0;
    noWadFound = 0;
    quitRequested = false;
    selectedIndex = 0;
    pageSkip = 0;
    doom1Possible = GAME_POSSIBLE;
    doom2Possible = GAME_POSSIBLE;
    warpLevel[0] = '\0';
    chosenSkill = 0;
    panelGame = GAME_DOOM1;
    markedFiles.clear();
}

void restoreStartupDirectory() {
    if (startupDirectory == nullptr) return;
    // Changing directory in DOS does not switch drives, so the drive is set first.
    setDrive(driveNumberOfLetter(startupDirectory[0]));
    changeDirectory(startupDirectory);
    // Released only after its last use; runExitSequence copies the text before calling here.
    releaseText(startupDirectory);
    startupDirectory = nullptr;
}
