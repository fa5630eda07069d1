#pragma once
#include "launcher/file_needs.h"

#include <cstdint>
#include <string>
#include <vector>

// Starts DOOM or DOOM 2 on the selected WAD. It returns only when Esc
// answered the question which game, back in the listing directory; the
// caller then ends as Esc in the list does.
bool launchGame(uint16_t withoutMouse, uint16_t selected);

// The game's program name, its configured directory and its arguments
// (the name first), as the launcher starts it.
struct GameCommand {
    const char* program;
    const char* directory;
    std::vector<std::string> arguments;
};

// The listing directory, a backslash and the file's name.
std::string wadPathOf(const std::string& listingDirectory, const char* baseName);
GameCommand gameCommandFor(bool doom1, const std::string& wadPath, WadKind kind);
// What Enter would do for the file of the listing directory, whose verdict
// is given, for the screen: "starts dsda-doom", that it asks which game, or
// why nothing would start. The listing directory is current again afterwards.
std::string launchPreview(const std::string& listingDirectory, const char* baseName, const WadNeeds& verdict);
// Why Enter starts nothing on a file that is no WAD.
std::string notAWadReason(const std::string& wadPath);
// The arguments as replaceProgram takes them, ended by a null.
std::vector<const char*> argumentVector(const GameCommand& command);
// Makes the game's directory current as the launcher does; only a
// directory the configuration names may hold the game as a host program.
void enterGameDirectory(const char* directory);
