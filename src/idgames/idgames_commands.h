// kerdal --idgames search WORDS and --idgames get DIR/FILENAME: the
// archive from a script, one line a hit, then the --info lines of what
// was downloaded.
#pragma once
#include "state/config_state.h"

#include <cstdint>
#include <string>

int runIdgamesSearch(const std::string& typed, bool json, const ArchiveSettings& user);
int runIdgamesGet(const std::string& dirAndName, bool json, const ArchiveSettings& user);
// "1.2 MB of 20.0 MB, 800 KB/s, 12 s left": how far a download has come.
std::string transferText(uint64_t done, uint64_t total, double seconds);
// The size as the lists show it: "512 B", "12 KB", "2.2 MB".
std::string sizeText(uint64_t bytes);
