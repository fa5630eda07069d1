// The port a start takes: the user's own, else the first that plays the files.
#include "plan_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Plan, NamesTheUsersPortOutsideTheVerdictInItsNotice) {
    // No port is installed here, so the plan can only come from the one the user named.
    Result<LaunchPlan> plan =
        planLaunch(request(PortFamily::Zdoom), withUsersPort(host({}), succeeded(CHOCOLATE)));
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->command.notice,
              "kerdal: T.wad needs a ZDoom-family port (lump X); starting chocolate-doom as DOOMPORT says");
    EXPECT_EQ(plan->programName, "chocolate-doom");
}

TEST(Plan, GivesHexenFormatMapsToDsdaDoomAtComplevel21) {
    LaunchRequest hexen = request(PortFamily::Zdoom);
    // The family stays ZDoom. This flag alone lets dsda-doom take a file that it is otherwise
    // refused.
    hexen.files[0].needs.wad.onlyHexenFormat = true;
    Result<LaunchPlan> plan = planLaunch(hexen, host({CHOCOLATE, DOOM_AS_DSDA}));
    ASSERT_TRUE(plan.ok()) << plan.failure;
    // Four words after the program, which leaves -warp and -file out of the comparison.
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.begin() + 5),
              (Words{"-iwad", IWAD, "-complevel", "21"}));
    // The name shows the port recognised and the program name it was found under.
    EXPECT_EQ(plan->programName, "dsda-doom (as doom)");
    EXPECT_EQ(plan->iwad, IWAD);
}

} // namespace
