// Where a Linux user keeps things: the home directory and the
// configuration directory of the XDG base directory convention.
#pragma once
#include <string>

std::string homeDirectory();
// A leading "~" or "~/" stands for the home directory; other text is kept.
std::string withHomeDirectory(const std::string& path);
// $XDG_CONFIG_HOME/kerdal/KERDAL.CFG, by default ~/.config/kerdal/KERDAL.CFG.
std::string userConfigurationPath();
