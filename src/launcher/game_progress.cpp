#include "launcher/game_progress.h"

#include "launcher/plan_parts.h"
#include "platform/host/host_files.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/text/host_paths.h"

namespace {

constexpr char RUNS_BELOW_STATE_HOME[] = "/kerdal/runs/";
constexpr char STATDUMP_FILE[] = "statdump.txt";
constexpr unsigned RUN_DIRECTORY_MODE = 0700;

// A word that names a file or directory relative to the game directory
// names it by its absolute path, so that it means the same from another
// working directory.
void makeRelativeWordsAbsolute(HostCommand& command) {
    if (command.workingDirectory.empty()) return;
    for (size_t i = 1; i < command.arguments.size(); ++i) {
        std::string& word = command.arguments[i];
        // Numbers (-warp 1 1, -skill 3) are never paths, whatever the directory holds.
        bool number = word.find_first_not_of("0123456789") == std::string::npos;
        if (word.empty() || word[0] == '-' || word[0] == '/' || number) continue;
        std::string absolute = joinHostPath(command.workingDirectory, word);
        if (somethingAt(absolute)) word = absolute;
    }
}

} // namespace

StatsRun collectStatsOf(HostCommand& command, const std::string& portName, const std::string& stem) {
    StatsRun run;
    StatsWay way = statsWayOf(portName);
    if (way == StatsWay::None) return run;
    std::string directory = xdgHome(XdgHome::State) + RUNS_BELOW_STATE_HOME + stem;
    if (!makePrivateDirectories(directory, RUN_DIRECTORY_MODE).ok()) return run;
    run.way = way;
    run.directory = directory;
    if (way == StatsWay::LevelstatFile) {
        run.file = joinHostPath(directory, LEVELSTAT_FILE);
        makeRelativeWordsAbsolute(command);
        command.workingDirectory = directory;
        if (!holdsWord(command.arguments, {LEVELSTAT_OPTION})) command.arguments.push_back(LEVELSTAT_OPTION);
    } else {
        run.file = joinHostPath(directory, STATDUMP_FILE);
        if (holdsWord(command.arguments, {STATDUMP_OPTION})) return {}; // the user's own dump goes where they said
        command.arguments.push_back(STATDUMP_OPTION);
        command.arguments.push_back(run.file);
    }
    // What an earlier game left, should it have been stopped before it was read.
    removeHostFile(run.file);
    return run;
}

std::vector<FinishedLevel> takeFinishedLevels(const StatsRun& run, bool doom1) {
    if (run.way == StatsWay::None) return {};
    std::optional<std::string> text = readFileStart(run.file, STATS_FILE_MOST_BYTES);
    removeHostFile(run.file);
    removeEmptyDirectory(run.directory);
    if (!text) return {};
    return run.way == StatsWay::LevelstatFile ? parseLevelstat(*text) : parseStatdump(*text, doom1);
}

std::string finishedText(size_t finished, size_t levels) {
    return std::to_string(finished) + " of " + std::to_string(levels) + " finished";
}
