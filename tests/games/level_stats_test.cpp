// The ports' statistics as Kerdal reads them: levelstat.txt lines made by
// dsda-doom, woof and crispy-doom, chocolate-doom's -statdump, and lines
// of other forms or hostile figures.
#include "games/level_stats.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

// Feeds text in the forms the ports write to the statistics parsers and checks the figures that
// come out. The table gives parseLevelstat one line at a time, which must yield one level or none;
// the tests after it cover whole files, the size cap, the blocks of a statdump and the times by
// themselves. Times are held in centiseconds throughout, and a figure the text does not give is
// UNKNOWN_FIGURE, which is distinct from zero.
struct LineCase {
    const char* what;
    std::string line;
    bool read;
    const char* level = "";
    bool secret = false;
    int64_t centiseconds = UNKNOWN_FIGURE;
    // Rows that must be passed over leave these at their defaults, because the test returns before
    // comparing them. A row that is read has to fill them in, or it would demand unknown figures.
    int64_t kills = UNKNOWN_FIGURE, killsTotal = UNKNOWN_FIGURE, secretsTotal = UNKNOWN_FIGURE;
};

// Prints the label and not the line, as one of the lines holds an escape byte.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class LevelstatLine : public testing::TestWithParam<LineCase> {};

TEST_P(LevelstatLine, IsReadOrPassedOver) {
    const LineCase& c = GetParam();
    std::vector<FinishedLevel> levels = parseLevelstat(c.line);
    // An ASSERT, since the checks below index levels[0] and must not run on an empty result.
    ASSERT_EQ(levels.size(), c.read ? 1u : 0u);
    if (!c.read) return;
    EXPECT_EQ(levels[0].level, c.level);
    EXPECT_EQ(levels[0].secretExit, c.secret);
    EXPECT_EQ(levels[0].centiseconds, c.centiseconds);
    EXPECT_EQ(levels[0].kills, c.kills);
    EXPECT_EQ(levels[0].killsTotal, c.killsTotal);
    EXPECT_EQ(levels[0].secretsTotal, c.secretsTotal);
}

// The time kept is the level's own, not the total in parentheses: 12:03.10 is 723 seconds and 10
// hundredths, so 72310, and 1:02:03.10 gives 372310. The small s after E1M3 is cut off and becomes
// the secret exit. Kills above the total, 12/9, are accepted, but one malformed part drops the
// whole line.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelstatLine,
    testing::Values(
        // dsda-doom 0.25.6 ends its lines with a blank and CR LF; woof and crispy-doom with LF.
        LineCase{"dsda doom line", "MAP01 - 0:00.57 (0:00)  K: 0/1  I: 0/0  S: 0/0 \r\n", true, "MAP01", false, 57, 0, 1, 0},
        LineCase{"woof line", "MAP02 - 0:04.20 (0:04)  K: 0/1  I: 0/0  S: 0/0\n", true, "MAP02", false, 420, 0, 1, 0},
        LineCase{"figures of the issue", "MAP01 - 0:27.60 (0:27)  K: 9/9  I: 4/4  S: 3/5", true, "MAP01", false, 2760, 9, 9, 5},
        LineCase{"secret exit", "E1M3s - 1:10.00 (3:00)  K: 5/9  I: 4/4  S: 3/5", true, "E1M3", true, 7000, 5, 9, 5},
        LineCase{"hours in the total", "MAP30 - 12:03.10 (1:28:46)  K: 90/100  I: 4/4  S: 3/5", true, "MAP30", false,
                 72310, 90, 100, 5},
        LineCase{"hours in the level", "MAP30 - 1:02:03.10 (1:28:46)  K: 9/9  I: 4/4  S: 3/5", true, "MAP30", false,
                 372310, 9, 9, 5},
        LineCase{"more kills than monsters", "MAP05 - 0:10.00 (0:10)  K: 12/9  I: 0/0  S: 0/0", true, "MAP05", false, 1000,
                 12, 9, 0},
        LineCase{"a name of its own", "CRUSH - 0:10.00 (0:10)  K: 0/0  I: 0/0  S: 0/0", true, "CRUSH", false, 1000, 0, 0, 0},
        LineCase{"negative count", "MAP01 - 0:10.00 (0:10)  K: -1/9  I: 0/0  S: 0/0", false},
        LineCase{"absurd count", "MAP01 - 0:10.00 (0:10)  K: 99999999/9  I: 0/0  S: 0/0", false},
        LineCase{"seconds past sixty", "MAP01 - 0:75.00 (0:10)  K: 0/0  I: 0/0  S: 0/0", false},
        LineCase{"no time", "MAP01 - soon (0:10)  K: 0/0  I: 0/0  S: 0/0", false},
        LineCase{"another format", "Level 1 finished in 27 seconds", false},
        LineCase{"control bytes in the name", "MA\x1b[2J - 0:10.00 (0:10)  K: 0/0  I: 0/0  S: 0/0", false},
        LineCase{"cut short", "MAP01 - 0:27.60 (0:27)  K: 9/9  I: 4", false}),
    NamedBy<&LineCase::what>{});

TEST(Levelstat, ReadsEveryLineAndNoMoreThanItsCap) {
    std::string text = "MAP01 - 0:00.57 (0:00)  K: 0/1  I: 0/0  S: 0/0 \r\nMAP02 - 0:04.20 (0:04)  K: 0/1  I: 0/0  S: 0/0 \r\n";
    EXPECT_EQ(parseLevelstat(text).size(), 2u);
    std::string line = "MAP01 - 0:00.57 (0:00)  K: 0/1  I: 0/0  S: 0/0\n";
    std::string huge;
    while (huge.size() < 4 * STATS_FILE_MOST_BYTES) huge += line;
    // Only the first STATS_FILE_MOST_BYTES count, however long the text. The division rounds down
    // because a line cut by the cap does not count as a level.
    EXPECT_EQ(parseLevelstat(huge).size(), STATS_FILE_MOST_BYTES / line.size());
}

// As chocolate-doom 3.0 wrote it with -statdump for two levels of a DOOM 2
// PWAD, and for one level where it named the level both ways.
TEST(Statdump, ReadsTheFirstPlayersFiguresOfEachLevel) {
    // A level's name stands between two rows of equal signs, and its figures follow until the next
    // such heading. MAP02 has a second player with other figures, to show whose are kept.
    const std::string dump = "===========================================\nMAP01\n"
                             "===========================================\n\nTime: 0:00 (par: 0:30)\n\n"
                             "Player 1 (Green):\n\tKills: 0 / 1 (0%)\n\tItems: 0\n\tSecrets: 0\n\n"
                             "===========================================\nMAP02\n"
                             "===========================================\n\nTime: 1:04 (par: 1:30)\n\n"
                             "Player 1 (Green):\n\tKills: 3 / 4 (75%)\n\tItems: 2 / 2 (100%)\n\tSecrets: 0\n\n"
                             "Player 2 (Indigo):\n\tKills: 1 / 4 (25%)\n\tItems: 0 / 2 (0%)\n\tSecrets: 1\n\n";
    std::vector<FinishedLevel> levels = parseStatdump(dump, false);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, "MAP01");
    EXPECT_EQ(levels[0].centiseconds, 0);
    EXPECT_EQ(levels[0].killsTotal, 1);
    EXPECT_EQ(levels[0].items, 0);
    // "Items: 0" has no slash, so the count is known and the total is not; taking the total as 0
    // would claim more than the dump says.
    EXPECT_EQ(levels[0].itemsTotal, UNKNOWN_FIGURE);
    // 1:04 is 64 seconds, and the par time beside it is ignored.
    EXPECT_EQ(levels[1].centiseconds, 6400);
    EXPECT_EQ(levels[1].kills, 3) << "the first player's, not the second's";
    EXPECT_EQ(levels[1].secrets, 0);
    const std::string both = "===========================================\nE1M1 / MAP01\n"
                             "===========================================\n\nTime: 0:00 (par: 0:30)\n";
    // The flag picks the half of a double name: false takes MAP01, true takes E1M1.
    EXPECT_EQ(parseStatdump(both, false)[0].level, "MAP01");
    EXPECT_EQ(parseStatdump(both, true)[0].level, "E1M1");
    // Figures without a proper heading before them belong to no level and are dropped.
    EXPECT_TRUE(parseStatdump("Kills: 3 / 4\n==\nnothing\n", false).empty());
}

TEST(PortTime, ReadsAndWritesMinutesAndHours) {
    EXPECT_EQ(parsePortTime("0:27.60"), 2760);
    // Two colons make the first part hours, while a single one makes it minutes; the hundredths
    // may be missing.
    EXPECT_EQ(parsePortTime("1:28:46"), (3600 + 28 * 60 + 46) * 100);
    EXPECT_EQ(parsePortTime("999999:00"), UNKNOWN_FIGURE) << "past a hundred hours";
    // The minutes have to be there, even when they are zero.
    EXPECT_EQ(parsePortTime(":27"), UNKNOWN_FIGURE);
    // The hundredths are cut off, not rounded: 27.60 seconds is written as 0:27, not 0:28. Hours
    // are written only when there are some, as in the next line, where 3723 seconds become
    // 1:02:03.
    EXPECT_EQ(portTimeText(2760), "0:27");
    EXPECT_EQ(portTimeText(372310), "1:02:03");
    // An unknown time is written as nothing, so it cannot be taken for 0:00.
    EXPECT_EQ(portTimeText(UNKNOWN_FIGURE), "");
}

} // namespace
