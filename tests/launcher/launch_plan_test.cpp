// The plan of a start as a table of cases: a request and what the host
// holds go in, the argument vector or the refusal comes out. No process,
// no terminal, no filesystem.
#include "case_names.h"
#include "plan_fixture.h"

#include <gtest/gtest.h>

namespace {

// A row carries both outcomes, and failure decides which one the test looks at. When it holds
// text, the arguments are not compared at all, so the refused rows leave them empty. When it is
// empty, the plan has to succeed and its arguments have to match word for word.
struct PlanCase {
    const char* what;
    LaunchRequest request;
    LaunchFindings findings;
    Words arguments; // after the program; empty when refused
    // Compared whole and not by a part, so changing a single word of a refusal breaks its row
    // here.
    std::string failure;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.what; }

class Plan : public testing::TestWithParam<PlanCase> {};

TEST_P(Plan, GivesTheArgumentsOrTheWholeReason) {
    const PlanCase& c = GetParam();
    Result<LaunchPlan> plan = planLaunch(c.request, c.findings);
    if (!c.failure.empty()) {
        // The refusal is asserted before its text is compared, so a plan that succeeds by mistake
        // ends the test with the name of the row.
        ASSERT_FALSE(plan.ok()) << c.what;
        EXPECT_EQ(plan.failure, c.failure) << c.what;
        // The checks below dereference the plan, which only a start that was not refused can be
        // asked for.
        return;
    }
    // An assertion and not an expectation, because the next lines dereference the plan.
    ASSERT_TRUE(plan.ok()) << c.what << ": " << plan.failure;
    // The first argument is the program itself, so the comparison starts one word later. This
    // needs a vector that is not empty.
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.end()), c.arguments) << c.what;
    // This is the gameDirectoryHost that host() fills in. A row that changed it would need an
    // expected directory of its own.
    EXPECT_EQ(plan->command.workingDirectory, "/home/p") << c.what;
}

// The expected words follow from the fixture's defaults: request() asks for MAP07, hence -warp 07,
// and with its second argument true for E2M5, hence -warp 2 5 and complevel 3 instead of 2.
// DOOM_AS_DSDA is the port that takes -complevel, CHOCOLATE the one that does not. In the row of
// the extra words, -iwad and -cl suppress both the IWAD and the complevel that would have been
// added, and the words move to the end with their spaces collapsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plan,
    testing::Values(
        PlanCase{"a vanilla DOOM 2 file in a port that takes -complevel",
                 request(PortFamily::Vanilla), host({DOOM_AS_DSDA}),
                 {"-iwad", IWAD, "-complevel", "2", "-warp", "07", "-file", WAD_HOST}, {}},
        PlanCase{"DOOM gets the episode and the mission, complevel 3",
                 request(PortFamily::Vanilla, true), host({DOOM_AS_DSDA}),
                 {"-iwad", IWAD, "-complevel", "3", "-warp", "2", "5", "-file", WAD_HOST}, {}},
        PlanCase{"a port without -complevel gets none", request(PortFamily::Vanilla), host({CHOCOLATE}),
                 {"-iwad", IWAD, "-warp", "07", "-file", WAD_HOST}, {}},
        PlanCase{"the first port that plays the file, in the search order", request(PortFamily::Zdoom),
                 host({CHOCOLATE, UZDOOM, DOOM_AS_DSDA}), {"-iwad", IWAD, "-warp", "07", "-file", WAD_HOST}, {}},
        PlanCase{"the skill and the level chosen", withSkill(request(PortFamily::Boom), 4, "MAP12"),
                 host({DOOM_AS_DSDA}),
                 {"-iwad", IWAD, "-complevel", "9", "-warp", "12", "-skill", "4", "-file", WAD_HOST}, {}},
        PlanCase{"the extra words' own -iwad and -cl stand alone",
                 withExtraWords(request(PortFamily::Boom), "  -iwad x.wad   -cl 4 "), host({DOOM_AS_DSDA}),
                 {"-warp", "07", "-file", WAD_HOST, "-iwad", "x.wad", "-cl", "4"}, {}},
        PlanCase{"an IWAD is the game itself", asIwad(request(PortFamily::Vanilla)), host({CHOCOLATE}),
                 {"-warp", "07", "-iwad", WAD_HOST}, {}},
        PlanCase{"the user's port stands whatever the file needs", request(PortFamily::Zdoom),
                 withUsersPort(host({UZDOOM}), succeeded(CHOCOLATE)),
                 {"-iwad", IWAD, "-warp", "07", "-file", WAD_HOST}, {}},
        PlanCase{"a host program of the game directory gets the words alone", request(PortFamily::Zdoom),
                 withGameProgram(host({}), ProgramKind::Host), {"-warp", "07", "-file", WAD_HOST}, {}},
        PlanCase{"ports installed, none plays the file", request(PortFamily::Zdoom), host({CHOCOLATE, DOOM_AS_DSDA}),
                 {},
                 "T.wad needs a ZDoom-family port (lump X); installed: chocolate-doom, dsda-doom; install UZDoom "
                 "(flatpak install flathub org.zdoom.UZDoom), or name a port in DOOMPORT"},
        PlanCase{"no port at all", request(PortFamily::Vanilla), host({}), {},
                 "DOOM2 not found in C:\\HOME\\P (looked for DOOM2.COM, DOOM2.EXE), and no source port is installed "
                 "(looked for doom, odamex, gzdoom, uzdoom, lzdoom, zandronum, qzdoom, eternity, crispy-doom, "
                 "chocolate-doom, prboom-plus, dsda-doom, woof and nugget-doom on the PATH and in /usr/games); install "
                 "chocolate-doom (apt install chocolate-doom), or name a port in DOOMPORT."},
        PlanCase{"a user's port that cannot run", request(PortFamily::Vanilla),
                 withUsersPort(host({CHOCOLATE}), failed<PortCandidate>("DOOMPORT names x, which is no program that can be run")),
                 {},
                 "DOOM2 not found in C:\\HOME\\P (looked for DOOM2.COM, DOOM2.EXE), and DOOMPORT names x, which is "
                 "no program that can be run."},
        PlanCase{"no IWAD", request(PortFamily::Vanilla), withoutIwad(host({CHOCOLATE})), {},
                 "chocolate-doom is installed, but no DOOM 2 IWAD was found."},
        PlanCase{"a game program that cannot run", request(PortFamily::Vanilla),
                 withGameProgram(host({}), ProgramKind::NotRunnable), {},
                 "doom2 in C:\\HOME\\P not started: it is not a program that can be run"}),
    NamedBy<&PlanCase::what>{});

} // namespace
