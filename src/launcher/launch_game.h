// Enter: the question which game, then look up, plan and start.
#pragma once
#include "analysis/wad_needs.h"
#include "launcher/launch_plan.h"

#include <cstdint>
#include <optional>
#include <string>

// The level and skill to start at: the file's first level and the skill
// chosen, unless the level screen chose others.
struct LevelChoice {
    std::string level;
    uint8_t skill = 0;
    bool chosen = false; // the level screen chose the level
    std::string demo = {}; // a demo lump chosen there to play back, or empty
};

// Starts DOOM or DOOM 2 on the selected WAD. It returns only when Esc
// answered the question which game, back in the listing directory; the
// caller then ends as Esc in the list does.
bool launchGame(uint16_t withoutMouse, uint16_t selected);
bool launchGameAt(uint16_t withoutMouse, uint16_t selected, const LevelChoice& choice);

// The listing directory, a backslash and the file's name.
std::string wadPathOf(const std::string& listingDirectory, const char* baseName);
// The file of that DOS path as the last analysis found it, for the game.
LaunchFile analysedLaunchFile(const std::string& dosPath, WadKind kind, bool doom1);
// What the configuration and the state ask for the file and the game.
LaunchRequest launchRequestFor(bool doom1, const LaunchFile& file, const LevelChoice& choice);
// The plan for the request, looked up from the start directory (none when
// empty) as Enter does it; the directory current before is current again
// afterwards.
Result<LaunchPlan> planFrom(const std::string& startDirectory, const LaunchRequest& request);
// What Enter would do for the last analysed file of the listing directory,
// for the screen: "starts dsda-doom (as doom) with freedoom2.wad" and every
// warning the start would print, that it asks which game, or why nothing
// would start.
std::string launchPreview(const std::string& listingDirectory, const char* baseName, const LevelChoice& choice);
// The host path of the IWAD that Enter would start the file with, or empty.
std::string iwadEnterWouldStart(const std::string& listingDirectory, const char* baseName);
