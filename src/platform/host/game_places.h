// The fixed places of the host where games and IWADs are installed: a
// link-time seam, so that tests stand in for the machine's own.
#pragma once
#include <string>
#include <vector>

// Searched for programs after the PATH: root's PATH lacks them.
const std::vector<std::string>& gameProgramDirectories();
// Searched for IWADs after the user's own places.
const std::vector<std::string>& systemIwadDirectories();
