// Every program-wide variable goes back to its value at program start.
#include "state/program_state.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The variables set here get values other than those of program start, because one that already
// had its start value would pass without being reset. That is why mouseAbsent, which starts at 1,
// is set to 0.
TEST(ProgramState, ResetGivesBackTheValuesOfProgramStart) {
    std::strcpy(config.extraParameters, "-fast");
    configurationFileFound = userConfigurationRead = true;
    mouseAbsent = 0;
    entryCount = 7;
    noWadFound = 1;
    quitRequested = true;
    selectedIndex = 3;
    pageSkip = 161;
    doom1Possible = GAME_RULED_OUT;
    doom2Possible = GAME_RULED_OUT;
    std::strcpy(warpLevel, "MAP07");
    chosenSkill = 4;
    panelGame = GAME_DOOM2;
    resetProgramState();
    EXPECT_STREQ(config.extraParameters, "");
    EXPECT_FALSE(configurationFileFound || userConfigurationRead || quitRequested);
    EXPECT_EQ(mouseAbsent, 1);
    // Before the reset the sum is 7 + 1 + 3 + 161 + 4 = 176.
    EXPECT_EQ(entryCount + noWadFound + selectedIndex + pageSkip + chosenSkill, 0);
    EXPECT_EQ(doom1Possible, GAME_POSSIBLE);
    EXPECT_EQ(doom2Possible, GAME_POSSIBLE);
    EXPECT_STREQ(warpLevel, "");
    EXPECT_EQ(panelGame, GAME_DOOM1);
    EXPECT_EQ(startupDirectory, nullptr);
}

} // namespace
