// Where Debian installs games.
#include "platform/host/game_places.h"

// Gives the two directories as one list built on the first call and shared by later callers.
const std::vector<std::string>& gameProgramDirectories() {
    static const std::vector<std::string> directories{"/usr/local/games", "/usr/games"};
    return directories;
}
