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
};

// Starts DOOM or DOOM 2 on the selected WAD. It returns only when Esc
// answered the question which game, back in the listing directory; the
// caller then ends as Esc in the list does.
bool launchGame(uint16_t withoutMouse, uint16_t selected);
bool launchGameAt(uint16_t withoutMouse, uint16_t selected, const LevelChoice& choice);

// The listing directory, a backslash and the file's name.
std::string wadPathOf(const std::string& listingDirectory, const char* baseName);
// The verdict of the last analysed file, when it could be opened.
std::optional<WadNeeds> verdictOfAnalysedFile();
// What the configuration and the state ask for the file and the game.
LaunchRequest launchRequestFor(bool doom1, const LaunchFile& file, const LevelChoice& choice);
// The plan for the request, looked up from the start directory (none when
// empty) as Enter does it; the directory current before is current again
// afterwards.
Result<LaunchPlan> planFrom(const std::string& startDirectory, const LaunchRequest& request);
// What Enter would do for the file of the listing directory, whose verdict
// is given, for the screen: "starts dsda-doom", that it asks which game, or
// why nothing would start.
std::string launchPreview(const std::string& listingDirectory, const char* baseName, const WadNeeds& verdict);
