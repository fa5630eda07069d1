// Where Debian installs games and IWADs.
#include "platform/host/game_places.h"

const std::vector<std::string>& gameProgramDirectories() {
    static const std::vector<std::string> directories{"/usr/local/games", "/usr/games"};
    return directories;
}

const std::vector<std::string>& systemIwadDirectories() {
    static const std::vector<std::string> directories{"/usr/local/share/games/doom", "/usr/local/share/doom",
                                                      "/usr/share/games/doom", "/usr/share/doom"};
    return directories;
}
