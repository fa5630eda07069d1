// What the ports tell of the levels finished in a game: dsda-doom, woof,
// crispy-doom and nugget-doom write levelstat.txt at exit (-levelstat),
// chocolate-doom a statistics dump (-statdump FILE) as levels are completed.
#pragma once
#include <cstddef>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A figure the port did not give.
constexpr int64_t UNKNOWN_FIGURE = -1;

struct FinishedLevel {
    std::string level;          // "MAP01", "E1M3", or a name of the port's own
    bool secretExit = false;    // left by the secret exit ("E1M3s" in levelstat.txt)
    int64_t centiseconds = UNKNOWN_FIGURE; // the level's time
    int64_t kills = UNKNOWN_FIGURE, killsTotal = UNKNOWN_FIGURE;
    int64_t items = UNKNOWN_FIGURE, itemsTotal = UNKNOWN_FIGURE;
    int64_t secrets = UNKNOWN_FIGURE, secretsTotal = UNKNOWN_FIGURE;
};

// Only this much of a statistics file is read; longer files are cut.
constexpr size_t STATS_FILE_MOST_BYTES = 256 * 1024;
// A count past this is no count a level holds.
constexpr int64_t MOST_COUNT = 1000000;
// Nor a time past a hundred hours.
constexpr int64_t MOST_CENTISECONDS = 100LL * 3600 * 100;

// The lines of levelstat.txt, "MAP01 - 0:27.60 (0:27)  K: 9/9  I: 4/4  S: 3/5";
// lines of any other form are passed over.
std::vector<FinishedLevel> parseLevelstat(std::string_view text);
// chocolate-doom's dump: a block for each level completed, first player's
// figures; a level named both ways ("E1M1 / MAP01") takes the game's name.
std::vector<FinishedLevel> parseStatdump(std::string_view text, bool doom1);
// "0:27.60", "1:28:46": centiseconds, or UNKNOWN_FIGURE.
int64_t parsePortTime(std::string_view text);
// "0:27.60" from centiseconds; whole seconds drop the fraction when the port gave none.
std::string portTimeText(int64_t centiseconds);

// How a port is asked for its statistics.
enum class StatsWay { None, LevelstatFile, Statdump };
constexpr char LEVELSTAT_OPTION[] = "-levelstat";
constexpr char LEVELSTAT_FILE[] = "levelstat.txt";
constexpr char STATDUMP_OPTION[] = "-statdump";
// The way the port of that program name takes; None for one it is not known to.
StatsWay statsWayOf(const std::string& programName);
