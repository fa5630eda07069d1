// Where a Linux user keeps things: the home directory and the homes of the
// XDG base directory convention.
#pragma once
#include <string>

std::string homeDirectory();
// A leading "~" or "~/" stands for the home directory; other text is kept.
std::string withHomeDirectory(const std::string& path);
enum class XdgHome { Config, Data, State, Cache };
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_STATE_HOME or $XDG_CACHE_HOME; by
// default ~/.config, ~/.local/share, ~/.local/state or ~/.cache. The
// convention ignores a value that is not an absolute path.
std::string xdgHome(XdgHome home);
// $XDG_CONFIG_HOME/kerdal/KERDAL.CFG, by default ~/.config/kerdal/KERDAL.CFG.
std::string userConfigurationPath();
