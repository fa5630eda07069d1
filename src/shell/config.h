#pragma once

// Reads KERDAL.CFG from the current directory into config, or takes the
// defaults: all three directories the start directory.
void readConfiguration();
