// The levels a game finished: the port is asked for its statistics, in a
// directory of Kerdal's own, and they are read when the game ends.
#pragma once
#include "games/level_stats.h"
#include "platform/host/process_backend.h"

#include <string>
#include <vector>

// Where a start's statistics are written: $XDG_STATE_HOME/kerdal/runs/STEM.
struct StatsRun {
    StatsWay way = StatsWay::None;
    std::string directory;
    std::string file; // what the port writes there
};

// Asks the port of that name for its statistics: -levelstat, run in the
// start's own directory with every word naming a file of the game
// directory made absolute first; or -statdump into that directory. The
// command is left as it is when the port gives none or the directory
// cannot be made.
StatsRun collectStatsOf(HostCommand& command, const std::string& portName, const std::string& stem);
// What the port wrote, read and removed, with the directory when nothing
// else is left in it.
std::vector<FinishedLevel> takeFinishedLevels(const StatsRun& run, bool doom1);

// "7 of 32 finished": of the file's levels, those the store knows finished.
std::string finishedText(size_t finished, size_t levels);
