// The fixed places of the host where games are installed: a
// link-time seam, so that tests stand in for the machine's own.
#pragma once
#include <string>
#include <vector>

// Searched for programs after the PATH: root's PATH lacks them.
const std::vector<std::string>& gameProgramDirectories();
