// Continue: the newest save in the start's save directory, loaded with
// the same files in the same order, the same IWAD, in a port that reads it.
#pragma once
#include "games/save_files.h"
#include "launcher/launch_game.h"

#include <cstdint>
#include <string>
#include <vector>

struct FoundSave {
    std::string path;
    std::string fileName;
    int slot = -1;                 // -1 for a save loaded by its path
    const SaveName* name = nullptr;
    int64_t modified = 0;          // seconds since 1970
    SaveHeader header;
};

// Where the saves of the start are: its own save directory, and the one
// dsda-doom keeps for the same files when dsda-doom is installed.
std::vector<std::string> saveDirectoriesOf(const PlannedStart& start);
// The saves of the directories, newest first, their headers read; of
// many, only the newest SAVES_READ.
std::vector<FoundSave> newestSaves(const std::vector<std::string>& directories, bool doom1);
// `Continue: "description" MAP07, saved 2 days ago (slot 3)`, the
// description escaped for the terminal.
std::string continueText(const FoundSave& save, int64_t now);
// Makes the planned start load the save in a port that reads it, the IWAD
// and files as they are; why it cannot, or empty.
std::string continueFrom(PlannedStart& start, const FoundSave& save);
