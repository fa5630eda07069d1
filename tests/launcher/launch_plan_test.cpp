// The plan of a start as a table of cases: a request and what the host
// holds go in, the argument vector or the refusal comes out. No process,
// no terminal, no filesystem.
#include "launcher/launch_plan.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

constexpr char WAD[] = "C:\\WADS\\T.WAD";
constexpr char WAD_HOST[] = "/home/p/wads/T.wad";
constexpr char IWAD[] = "/usr/share/games/doom/freedoom2.wad";

LaunchRequest request(PortFamily family, bool doom1 = false) {
    LaunchRequest made;
    PortNeeds needs{true, "T.wad", {family, complevelOf(family, doom1), family == PortFamily::Vanilla ? "" : "lump X"}};
    made.files = {LaunchFile{WAD, WadKind::Pwad, needs}};
    made.doom1 = doom1;
    made.warpLevel = doom1 ? "E2M5" : "MAP07";
    return made;
}

LaunchFindings host(std::vector<PortCandidate> ports) {
    LaunchFindings found;
    found.gameDirectoryDos = "C:\\HOME\\P";
    found.gameDirectoryHost = "/home/p";
    found.program.lookedFor = "DOOM2.COM, DOOM2.EXE";
    found.wordPaths[WAD] = WordPath{WAD_HOST, false};
    found.installedPorts = std::move(ports);
    found.portPlaces = {"/usr/games"};
    found.iwad = succeeded<std::string>(IWAD);
    return found;
}

const PortCandidate DOOM_AS_DSDA{"/usr/games/doom", "dsda-doom"};
const PortCandidate CHOCOLATE{"/usr/games/chocolate-doom", "chocolate-doom"};
const PortCandidate UZDOOM{"/usr/bin/uzdoom", "uzdoom"};

struct PlanCase {
    const char* what;
    LaunchRequest request;
    LaunchFindings findings;
    Words arguments; // after the program; empty when refused
    std::string failure;
};

class Plan : public testing::TestWithParam<PlanCase> {};

TEST_P(Plan, GivesTheArgumentsOrTheWholeReason) {
    const PlanCase& c = GetParam();
    Result<LaunchPlan> plan = planLaunch(c.request, c.findings);
    if (!c.failure.empty()) {
        ASSERT_FALSE(plan.ok()) << c.what;
        EXPECT_EQ(plan.failure, c.failure) << c.what;
        return;
    }
    ASSERT_TRUE(plan.ok()) << c.what << ": " << plan.failure;
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.end()), c.arguments) << c.what;
    EXPECT_EQ(plan->command.workingDirectory, "/home/p") << c.what;
}

LaunchRequest withExtraWords(LaunchRequest made, const char* words) {
    made.extraParameters = words;
    return made;
}

LaunchRequest withSkill(LaunchRequest made, uint8_t skill, const char* level) {
    made.skill = skill;
    made.warpLevel = level;
    return made;
}

LaunchRequest asIwad(LaunchRequest made) {
    made.files[0].kind = WadKind::Iwad;
    return made;
}

LaunchFindings withUsersPort(LaunchFindings found, Result<PortCandidate> port) {
    found.usersPortSource = PortChoiceSource::Variable;
    found.usersPort = std::move(port);
    return found;
}

LaunchFindings withoutIwad(LaunchFindings found) {
    found.iwad = failed<std::string>("no DOOM 2 IWAD was found");
    return found;
}

LaunchFindings withGameProgram(LaunchFindings found, ProgramKind kind) {
    found.program.kind = kind;
    found.program.hostPath = "/home/p/doom2";
    found.program.hostName = "doom2";
    return found;
}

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
    [](const testing::TestParamInfo<PlanCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Plan, NamesTheUsersPortOutsideTheVerdictInItsNotice) {
    Result<LaunchPlan> plan =
        planLaunch(request(PortFamily::Zdoom), withUsersPort(host({}), succeeded(CHOCOLATE)));
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->command.notice,
              "kerdal: T.wad needs a ZDoom-family port (lump X); starting chocolate-doom as DOOMPORT says");
    EXPECT_EQ(plan->programName, "chocolate-doom");
}

TEST(Plan, GameWordsKeepTheEmptySlotsAsDosPassesThem) {
    Words words = gameWords(withExtraWords(request(PortFamily::Vanilla), "  -fast   -nomonsters "));
    ASSERT_EQ(words.size(), 4u + 20u);
    EXPECT_EQ(Words(words.begin(), words.begin() + 6), (Words{"-warp", "07", "-file", WAD, "-fast", "-nomonsters"}));
    EXPECT_EQ(words.back(), "");
}

} // namespace

namespace {

LaunchRequest withLevels(LaunchRequest made, std::vector<LaunchLevel> levels, const char* first) {
    made.files[0].levels = std::move(levels);
    made.files[0].hostName = "T.wad";
    made.warpLevel = first;
    return made;
}

const LaunchLevel E1M1{"E1M1", true, true};
const LaunchLevel MAP01{"MAP01", true, true};
const LaunchLevel MAP05{"MAP05", true, true};

struct WarpCase {
    const char* what;
    LaunchRequest request;
    Words warp; // the -warp words, empty for none
};

class Warp : public testing::TestWithParam<WarpCase> {};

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

LaunchRequest forDoom1(LaunchRequest made) {
    made.doom1 = true;
    return made;
}

LaunchRequest chosen(LaunchRequest made, const char* level) {
    made.warpLevel = level;
    made.levelChosen = true;
    return made;
}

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
    [](const testing::TestParamInfo<WarpCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Plan, RefusesALevelWithoutAPlayerOneStart) {
    LaunchRequest noStart = withLevels(request(PortFamily::Vanilla), {{"MAP01", false, true}}, "MAP01");
    EXPECT_EQ(planLaunch(noStart, host({CHOCOLATE})).failure,
              "MAP01 of T.wad has no player 1 start, so no port can start it; choose another level on the level screen (F3)");
    LaunchRequest nothing = withLevels(request(PortFamily::Vanilla), {{"MAP01", false, false}, MAP05}, "MAP01");
    EXPECT_NE(planLaunch(nothing, host({CHOCOLATE})).failure.find("MAP01 of T.wad has no things at all"), std::string::npos);
    EXPECT_TRUE(planLaunch(chosen(nothing, "MAP05"), host({CHOCOLATE})).ok());
}

TEST(Plan, GivesHexenFormatMapsToDsdaDoomAtComplevel21) {
    LaunchRequest hexen = request(PortFamily::Zdoom);
    hexen.files[0].needs.wad.onlyHexenFormat = true;
    Result<LaunchPlan> plan = planLaunch(hexen, host({CHOCOLATE, DOOM_AS_DSDA}));
    ASSERT_TRUE(plan.ok()) << plan.failure;
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.begin() + 5),
              (Words{"-iwad", IWAD, "-complevel", "21"}));
    EXPECT_EQ(plan->programName, "dsda-doom (as doom)");
    EXPECT_EQ(plan->iwad, IWAD);
}

TEST(Plan, StartsAFlatpakWithReadAccessToItsFiles) {
    LaunchFindings found = host({CHOCOLATE, {"/var/lib/flatpak/exports/bin/org.zdoom.UZDoom", "uzdoom", "org.zdoom.UZDoom"}});
    found.flatpak = "/usr/bin/flatpak";
    Result<LaunchPlan> plan = planLaunch(request(PortFamily::Zdoom), found);
    ASSERT_TRUE(plan.ok()) << plan.failure;
    EXPECT_EQ(plan->command.arguments,
              (Words{"/usr/bin/flatpak", "run", "--filesystem=/usr/share/games/doom:ro", "--filesystem=/home/p/wads:ro",
                     "org.zdoom.UZDoom", "-iwad", IWAD, "-warp", "07", "-file", WAD_HOST}));
    EXPECT_EQ(plan->programName, "uzdoom (Flatpak org.zdoom.UZDoom)");
    found.installedPorts = {{"/x/com.zandronum.Zandronum", "zandronum", "com.zandronum.Zandronum"}};
    EXPECT_EQ(planLaunch(request(PortFamily::Zdoom), found)->command.arguments[2], "--command=zandronum");
}

TEST(Plan, WarnsOfTheExtraWordsOfTheStartDirectory) {
    LaunchRequest started = withExtraWords(request(PortFamily::Vanilla), "-iwad my.wad -fast");
    started.extraWordsOfStartDirectory = true;
    Result<LaunchPlan> plan = planLaunch(started, host({CHOCOLATE}));
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->warnings,
              (Words{"kerdal: the extra words -iwad my.wad -fast come from the KERDAL.CFG of the start directory, not "
                     "from your own",
                     "kerdal: the extra words name an IWAD of their own; Kerdal adds no -iwad"}));
    EXPECT_EQ(plan->command.notice, plan->warnings[0] + "\n" + plan->warnings[1]);
}

} // namespace

namespace {

LaunchFindings withSaves(LaunchFindings found) {
    found.savesRoot = "/home/p/.local/share/kerdal/saves";
    return found;
}

TEST(Saves, GoToADirectoryOfTheWadForAPortThatTakesTheOption) {
    LaunchRequest played = withLevels(request(PortFamily::Vanilla), {MAP01}, "MAP01");
    played.files[0].hostName = "My Level Pack (v2).wad";
    Result<LaunchPlan> plan = planLaunch(played, withSaves(host({CHOCOLATE})));
    ASSERT_TRUE(plan.ok());
    const std::string saves = "/home/p/.local/share/kerdal/saves/My_Level_Pack__v2_";
    EXPECT_EQ(plan->saveDirectory, saves);
    EXPECT_EQ(Words(plan->command.arguments.begin() + 3, plan->command.arguments.begin() + 5), (Words{"-savedir", saves}));
    EXPECT_EQ(planLaunch(played, withSaves(host({{"/usr/games/woof", "woof"}})))->command.arguments[5], "-save");
    // dsda-doom keeps its saves per WAD already, and an unknown program takes no option it may not know.
    EXPECT_EQ(planLaunch(played, withSaves(host({DOOM_AS_DSDA})))->saveDirectory, "");
    EXPECT_EQ(planLaunch(played, withSaves(host({{"/opt/my-port", "my-port"}})))->saveDirectory, "");
    // Nor when the extra words name a save directory of their own, or saves are off.
    EXPECT_EQ(planLaunch(withExtraWords(played, "-savedir /x"), withSaves(host({CHOCOLATE})))->saveDirectory, "");
    EXPECT_EQ(planLaunch(played, host({CHOCOLATE}))->saveDirectory, "");
}

TEST(Saves, ADirectoryThatCannotBeMadeDropsTheOptionWithAWarning) {
    LaunchRequest played = withLevels(request(PortFamily::Vanilla), {MAP01}, "MAP01");
    LaunchFindings found = withSaves(host({CHOCOLATE}));
    found.savesFailure = "cannot make /home/p/.local: Permission denied";
    LaunchPlan plan = *planLaunch(played, found);
    EXPECT_EQ(plan.saveDirectory, "");
    EXPECT_EQ(Words(plan.command.arguments.begin() + 1, plan.command.arguments.end()),
              (Words{"-iwad", IWAD, "-warp", "01", "-file", WAD_HOST}));
    EXPECT_EQ(plan.command.notice, "kerdal: the saves go where the port keeps them: cannot make /home/p/.local: "
                                   "Permission denied");
}

TEST(Saves, AFlatpakMayWriteItsSaves) {
    LaunchFindings found =
        withSaves(host({{"/var/lib/flatpak/exports/bin/org.zdoom.UZDoom", "uzdoom", "org.zdoom.UZDoom"}}));
    found.flatpak = "/usr/bin/flatpak";
    LaunchRequest played = withLevels(request(PortFamily::Zdoom), {MAP01}, "MAP01");
    Result<LaunchPlan> plan = planLaunch(played, found);
    ASSERT_TRUE(plan.ok());
    const Words& arguments = plan->command.arguments;
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--filesystem=" + plan->saveDirectory), arguments.end());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "-savedir"), arguments.end());
}

TEST(Saves, TheNameOfTheDirectory) {
    EXPECT_EQ(saveDirectoryName("scythe.wad"), "scythe");
    EXPECT_EQ(saveDirectoryName("a b\x1b.wad"), "a_b_");
    EXPECT_EQ(saveDirectoryName("...wad"), "__"); // never ".."
    EXPECT_EQ(saveDirectoryName("..wad"), "_");
}

} // namespace

namespace {

TEST(DehackedBeside, FollowsTheFileWordsAsDeh) {
    LaunchRequest played = withExtraWords(request(PortFamily::Vanilla), "-fast");
    played.files[0].dehackedBeside = "/home/p/wads/T.deh";
    Result<LaunchPlan> plan = planLaunch(played, host({CHOCOLATE}));
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(Words(plan->command.arguments.begin() + 3, plan->command.arguments.end()),
              (Words{"-warp", "07", "-file", WAD_HOST, "-deh", "/home/p/wads/T.deh", "-fast"}));
    EXPECT_EQ(plan->dehackedFiles, Words{"/home/p/wads/T.deh"});
    // The extra words' own patch stands alone.
    Result<LaunchPlan> own = planLaunch(withExtraWords(played, "-deh mine.deh"), host({CHOCOLATE}));
    EXPECT_EQ(own->dehackedFiles, Words{});
}

} // namespace

namespace {

TEST(Demo, PlaysBackByTheLumpsNameOrFromTheCache) {
    LaunchRequest demo = withLevels(request(PortFamily::Vanilla), {MAP01}, "MAP01");
    demo.demo = "DEMO1";
    demo.skill = 4;
    demo.demoCachePath = "/home/p/.cache/kerdal/demos/T-DEMO1.lmp";
    Result<LaunchPlan> plan = planLaunch(demo, host({CHOCOLATE}));
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.end()),
              (Words{"-iwad", IWAD, "-file", WAD_HOST, "-playdemo", "DEMO1"}));
    EXPECT_EQ(plan->demoToWrite, "");
    // dsda-doom plays back a file only, and takes its compatibility from the demo.
    plan = planLaunch(demo, host({DOOM_AS_DSDA}));
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.end()),
              (Words{"-iwad", IWAD, "-file", WAD_HOST, "-playdemo", demo.demoCachePath}));
    EXPECT_EQ(plan->demoToWrite, demo.demoCachePath);
    // A Boom demo passes the vanilla port.
    demo.demoFamily = PortFamily::Boom;
    EXPECT_EQ(planLaunch(demo, host({CHOCOLATE})).failure,
              "T.wad needs a Boom-family port (DEMO1: a demo of the Boom family); installed: chocolate-doom; install "
              "dsda-doom (apt install dsda-doom), or name a port in DOOMPORT");
}

} // namespace
