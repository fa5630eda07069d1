#pragma once
#include "state/config_state.h"

// Reads KERDAL.CFG from the current directory or, when it has none, from
// the user's configuration directory into the setup, or takes the defaults:
// all three directories the start directory. A leading "~" on the three
// directory lines stands for the home directory.
void readConfiguration(Setup& setup);
// The archive's settings of the user's own KERDAL.CFG, read without the
// screen (kerdal --idgames).
ArchiveSettings archiveSettingsOfTheUser();
