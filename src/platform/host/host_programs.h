// Finding programs and files on the host: the PATH, links, names in any
// case, and the environment that says where things are.
#pragma once
#include "platform/text/result.h"

#include <optional>
#include <string>
#include <vector>

// A regular file (links followed) that this user may run.
bool isRunnableFile(const std::string& path);
// A regular file, links followed.
bool isRegularFile(const std::string& path);
// The absolute directories of the PATH, then /usr/local/games and
// /usr/games: an empty or relative entry of the PATH names the current
// directory, where add-ons are unpacked.
std::vector<std::string> programDirectories();
// The first runnable program of that name in those directories.
std::optional<std::string> findHostProgram(const std::string& name);
// The file name of the program once symbolic links are followed.
std::string programNameOf(const std::string& path);
// The path made absolute from the current host directory.
std::string absoluteHostPath(const std::string& path);
// Whether anything, even a broken link, stands at the path.
bool somethingAt(const std::string& path);
// The path with every link followed, or nothing when it leads nowhere.
std::optional<std::string> resolvedPath(const std::string& path);
// The regular file of the directory whose name is the wanted one in any case (ASCII).
std::optional<std::string> fileNamedInAnyCase(const std::string& directory, const std::string& wanted);
// The value of an environment variable, empty when it is not set.
std::string environmentValue(const char* name);
// Whether it is set at all, empty or not.
bool environmentHas(const char* name);
// Makes the directory and every parent it lacks, each new one with the
// mode; the reason when it cannot.
Result<std::string> makeDirectories(const std::string& path, unsigned mode);
// Why makeDirectories would fail for the path, found without making
// anything; empty when it would succeed.
std::string whyDirectoryCannotBeMade(const std::string& path);
// makeDirectories, and the last directory checked to be a directory of its
// own (no link) that this user owns, with the mode.
Result<std::string> makePrivateDirectories(const std::string& path, unsigned mode);
// The regular file at the path, made empty when missing, this user's own
// with mode 0600; false when it cannot be (a link, another user's file).
bool makePrivateFile(const std::string& path);
// Writes the bytes under a new temporary name (mode 0600) beside the path
// and renames it into place when complete, so that no half-written file
// ever stands there; of two writers the last rename stands.
Result<std::string> writeWholeFile(const std::string& path, const std::string& bytes);
// Whether standard output is a terminal.
bool outputIsTerminal();
bool errorOutputIsTerminal();
// Whether a graphical display is there for a game's window.
bool displayAvailable();
