// The host's game places as the tests set them: none unless a test names some.
#include "test_game_places.h"

#include "platform/host/game_places.h"

namespace {
std::vector<std::string> programDirectories;
} // namespace

void setTestGamePlaces(const std::vector<std::string>& programs) { programDirectories = programs; }

const std::vector<std::string>& gameProgramDirectories() { return programDirectories; }
