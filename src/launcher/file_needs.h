// What the launcher knows of a file before it starts anything: whether it
// is a WAD at all, an IWAD, and what it needs of a port.
#pragma once
#include "analysis/wad_needs.h"
#include "launcher/launch_plan.h"

#include <optional>
#include <string>

// The file of that DOS path with its verdict, for the game started; with
// no verdict (the file could not be opened) its needs are unknown.
LaunchFile launchFileOf(const std::string& dosPath, WadKind kind, const std::optional<WadNeeds>& verdict, bool doom1);
// The file's own host name, as messages name it.
std::string hostFileNameOf(const std::string& dosPath);
// Why Enter starts nothing on a file that is no WAD.
std::string notAWadReason(const std::string& dosPath);
