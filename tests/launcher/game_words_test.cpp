// The game's words and the level a start warps to.
#include "case_names.h"
#include "plan_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the words handed to a game and the level that planLaunch picks for -warp. Requests are
// built by nesting small helpers, each changing one thing, and planned against a made-up host with
// the ports listed. The table reads the level back out of the finished command, and the last test
// covers levels that cannot be started.
TEST(Plan, GameWordsKeepTheEmptySlotsAsDosPassesThem) {
    Words words = gameWords(withExtraWords(request(PortFamily::Vanilla), "  -fast   -nomonsters "));
    // Four words come from the start itself, -warp 07 -file and the WAD, and twenty are slots for
    // extra words. Two slots are filled here, so the remaining 18 are empty and the last word is
    // an empty string.
    ASSERT_EQ(words.size(), 4u + 20u);
    EXPECT_EQ(Words(words.begin(), words.begin() + 6), (Words{"-warp", "07", "-file", WAD, "-fast", "-nomonsters"}));
    EXPECT_EQ(words.back(), "");
}

struct WarpCase {
    const char* what;
    LaunchRequest request;
    Words warp; // the -warp words, empty for none
};

void PrintTo(const WarpCase& c, std::ostream* os) { *os << c.what; }

class Warp : public testing::TestWithParam<WarpCase> {};

// Collects what follows -warp up to the next word that begins with a dash, so DOOM's two words and
// DOOM 2's single one are compared alike. Without a -warp the list stays empty, which is what the
// cases with {} expect.
TEST_P(Warp, NamesALevelOfTheGameStarted) {
    Result<LaunchPlan> plan = planLaunch(GetParam().request, host({CHOCOLATE, DOOM_AS_DSDA}));
    ASSERT_TRUE(plan.ok()) << plan.failure;
    const Words& arguments = plan->command.arguments;
    Words warp;
    for (size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i] == "-warp")
            for (size_t j = i + 1; j < arguments.size() && arguments[j][0] != '-'; ++j) warp.push_back(arguments[j]);
    EXPECT_EQ(warp, GetParam().warp) << GetParam().what;
}

// For DOOM 2 the number is read from the fourth character of the name on: MAP05 gives 05, and E1M1
// gives 1, which the game takes as MAP01. That is accepted only if the file has that map; with
// E1M1 and MAP05 the 1 would name a missing level, so 05 is expected.
INSTANTIATE_TEST_SUITE_P(
    Levels, Warp,
    testing::Values(
        WarpCase{"the first level, by its fixed positions", withLevels(request(PortFamily::Vanilla), {MAP05}, "MAP05"),
                 {"05"}},
        WarpCase{"E1M1 then MAP01, DOOM 2: the fixed positions name MAP01, which the file has",
                 withLevels(request(PortFamily::Vanilla), {E1M1, MAP01}, "E1M1"), {"1"}},
        WarpCase{"E1M1 then MAP05, DOOM 2: the file's first DOOM 2 level",
                 withLevels(request(PortFamily::Vanilla), {E1M1, MAP05}, "E1M1"), {"05"}},
        WarpCase{"DOOM 2 levels only, DOOM 1 started: no -warp",
                 forDoom1(withLevels(request(PortFamily::Vanilla), {MAP01, MAP05}, "MAP01")), {}},
        WarpCase{"MAP33", withLevels(request(PortFamily::Boom), {{"MAP33", true, true}}, "MAP33"), {"33"}},
        WarpCase{"E4M2 for DOOM", forDoom1(withLevels(request(PortFamily::Vanilla, true), {{"E4M2", true, true}}, "E4M2")),
                 {"4", "2"}},
        WarpCase{"the level screen's choice", chosen(withLevels(request(PortFamily::Vanilla), {MAP01, MAP05}, ""), "MAP05"),
                 {"05"}},
        WarpCase{"a chosen marker of a map list has no number", chosen(withLevels(request(PortFamily::Vanilla),
                                                                               {MAP01, {"START", true, true}}, ""),
                                                                    "START"),
                 {}}),
    NamedBy<&WarpCase::what>{});

// Every port stops on a level without a player 1 start: from the list the
// start goes to the first level that has one, and says so; a level chosen
// on the level screen is refused.
TEST(Plan, ALevelWithoutAPlayerOneStartGivesWayOrIsRefused) {
    // The first flag says whether the level has a player 1 start, the second whether it has things
    // at all. They lead to different messages, though neither kind of level can be started.
    LaunchRequest noStart = withLevels(request(PortFamily::Vanilla), {{"MAP01", false, true}}, "MAP01");
    EXPECT_EQ(planLaunch(noStart, host({CHOCOLATE})).failure,
              "no level of T.wad has a player 1 start, so no port can start it");
    EXPECT_EQ(planLaunch(chosen(noStart, "MAP01"), host({CHOCOLATE})).failure,
              "MAP01 of T.wad has no player 1 start, so no port can start it; choose another level");
    // MAP05 is there to fall back on, so a start from the list moves to it and tells the user in
    // the notice.
    LaunchRequest nothing = withLevels(request(PortFamily::Vanilla), {{"MAP01", false, false}, MAP05}, "MAP01");
    Result<LaunchPlan> moved = planLaunch(nothing, host({CHOCOLATE}));
    ASSERT_TRUE(moved.ok()) << moved.failure;
    EXPECT_EQ(Words(moved->command.arguments.begin() + 3, moved->command.arguments.begin() + 5), (Words{"-warp", "05"}));
    EXPECT_EQ(moved->command.notice, "kerdal: MAP01 of T.wad has no things at all; starting at MAP05");
    EXPECT_NE(planLaunch(chosen(nothing, "MAP01"), host({CHOCOLATE})).failure.find("MAP01 of T.wad has no things at all"),
              std::string::npos);
    // A level chosen by hand is judged by itself, so the unusable MAP01 before it does no harm.
    EXPECT_TRUE(planLaunch(chosen(nothing, "MAP05"), host({CHOCOLATE})).ok());
}

} // namespace
