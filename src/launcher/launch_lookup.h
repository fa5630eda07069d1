#pragma once
#include "launcher/launch_plan.h"

// Enters the game directory the request names, from the directory current
// now (the start directory), as DOS does, and reads off the host what the
// plan needs. The game directory stays current afterwards.
LaunchFindings lookUpLaunch(const LaunchRequest& request);

// The IWAD a start of an add-on for the game (DOOM 2, else DOOM) from that
// host directory takes, or empty when there is none.
std::string iwadOfAnAddOnFrom(const std::string& gameDirectory, bool doom2);
