// The source port's command: a Flatpak's sandbox, the warnings, the save
// directory, the DEHACKED beside the WAD and a demo.
#include "plan_fixture.h"
#include "platform/text/host_paths.h"

#include "temp_tree.h"
#include "zip_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Plan, StartsAFlatpakWithReadAccessToItsFiles) {
    // The third member is the Flatpak application's id. CHOCOLATE stands first in the search order
    // but does not play a ZDoom file, so the Flatpak is reached.
    LaunchFindings found = host({CHOCOLATE, {"/var/lib/flatpak/exports/bin/org.zdoom.UZDoom", "uzdoom", "org.zdoom.UZDoom"}});
    found.flatpak = "/usr/bin/flatpak";
    Result<LaunchPlan> plan = planLaunch(request(PortFamily::Zdoom), found);
    ASSERT_TRUE(plan.ok()) << plan.failure;
    // Flatpak keeps /usr for its runtime: Debian's IWAD is reached through the host's view of it.
    EXPECT_EQ(plan->command.arguments,
              (Words{"/usr/bin/flatpak", "run", "--filesystem=host-os:ro", "--filesystem=/home/p/wads:ro",
                     "org.zdoom.UZDoom", "-iwad", "/run/host" + std::string(IWAD), "-warp", "07", "-file", WAD_HOST}));
    // The name shown to the user tells a Flatpak apart by its id.
    EXPECT_EQ(plan->programName, "uzdoom (Flatpak org.zdoom.UZDoom)");
    // The extra words get no grant, and a file in the home directory is granted alone.
    LaunchRequest wide = withExtraWords(request(PortFamily::Zdoom), "-foo / /root");
    // The file now lies directly in the home directory. Granting its directory, as was done for
    // /home/p/wads, would open the whole home to the sandbox.
    found.wordPaths[WAD] = WordPath{"/home/p/T.wad", false};
    found.homeDirectory = "/home/p";
    found.iwad = succeeded<std::string>("/home/p/iwads/doom2.wad");
    Result<LaunchPlan> narrow = planLaunch(wide, found);
    ASSERT_TRUE(narrow.ok()) << narrow.failure;
    // Words two to four come after flatpak and run. With the id already the third of them, there
    // is no room for a grant made from the extra words / and /root. The IWAD's directory is
    // granted whole, the WAD only as a file.
    EXPECT_EQ(Words(narrow->command.arguments.begin() + 2, narrow->command.arguments.begin() + 5),
              (Words{"--filesystem=/home/p/iwads:ro", "--filesystem=/home/p/T.wad:ro", "org.zdoom.UZDoom"}));
    found.installedPorts = {{"/x/com.zandronum.Zandronum", "zandronum", "com.zandronum.Zandronum"}};
    // For this application the program inside the sandbox is named explicitly, and that option
    // comes before the grants.
    EXPECT_EQ(planLaunch(request(PortFamily::Zdoom), found)->command.arguments[2], "--command=zandronum");
    // Without the flatpak program the export script is not run by itself.
    found.flatpak.clear();
    // The port still counts as installed, so the refusal names the missing flatpak program and not
    // a missing port.
    EXPECT_EQ(planLaunch(request(PortFamily::Zdoom), found).failure,
              "zandronum (Flatpak com.zandronum.Zandronum) is installed, but the flatpak program that starts it is not "
              "(apt install flatpak)");
}

TEST(Plan, WarnsOfTheExtraWordsOfTheStartDirectory) {
    LaunchRequest started = withExtraWords(request(PortFamily::Vanilla), "-iwad my.wad -fast");
    // This flag alone brings the first warning. The second comes from the -iwad among the words.
    started.extraWordsOfStartDirectory = true;
    Result<LaunchPlan> plan = planLaunch(started, host({CHOCOLATE}));
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->warnings,
              (Words{"kerdal: the extra words -iwad my.wad -fast come from the KERDAL.CFG of the start directory, not "
                     "from your own",
                     "kerdal: the extra words name an IWAD of their own; Kerdal adds no -iwad"}));
    // The notice is the warnings in their order, one on each line, with nothing after the last.
    EXPECT_EQ(plan->command.notice, plan->warnings[0] + "\n" + plan->warnings[1]);
}

TEST(Saves, GoToTheDirectoryOfTheStartForAPortThatTakesTheOption) {
    LaunchRequest played = withLevels(request(PortFamily::Vanilla), {MAP01}, "MAP01");
    Result<LaunchPlan> plan = planLaunch(played, withSaves(host({CHOCOLATE})));
    ASSERT_TRUE(plan.ok());
    const std::string saves = SAVES_OF_THE_FILE;
    EXPECT_EQ(plan->saveDirectory, saves);
    // Words three and four, after the program, -iwad and its path: the option stands before -warp.
    EXPECT_EQ(Words(plan->command.arguments.begin() + 3, plan->command.arguments.begin() + 5), (Words{"-savedir", saves}));
    // woof spells the option -save, and it takes a complevel too. The two words of -complevel move
    // the option from index 3 to index 5.
    EXPECT_EQ(planLaunch(played, withSaves(host({{"/usr/games/woof", "woof"}})))->command.arguments[5], "-save");
    // dsda-doom keeps its saves per WAD already, and an unknown program takes no option it may not know.
    EXPECT_EQ(planLaunch(played, withSaves(host({DOOM_AS_DSDA})))->saveDirectory, "");
    EXPECT_EQ(planLaunch(played, withSaves(host({{"/opt/my-port", "my-port"}})))->saveDirectory, "");
    // Nor when the extra words name a save directory of their own, or saves are off.
    EXPECT_EQ(planLaunch(withExtraWords(played, "-savedir /x"), withSaves(host({CHOCOLATE})))->saveDirectory, "");
    // host() by itself leaves the save directory empty, which is how saves that are off reach the
    // plan.
    EXPECT_EQ(planLaunch(played, host({CHOCOLATE}))->saveDirectory, "");
}

TEST(Saves, ADirectoryThatCannotBeMadeDropsTheOptionWithAWarning) {
    LaunchRequest played = withLevels(request(PortFamily::Vanilla), {MAP01}, "MAP01");
    LaunchFindings found = withSaves(host({CHOCOLATE}));
    // The findings hold a directory and a failure at once. The failure wins, and the start is not
    // refused for it.
    found.savesFailure = "cannot make /home/p/.local: Permission denied";
    LaunchPlan plan = *planLaunch(played, found);
    EXPECT_EQ(plan.saveDirectory, "");
    // The whole vector is compared, to show that both -savedir and its path are gone and the rest
    // is as usual.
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
    // The search is for an exact word, so a grant ending in :ro would not be found. The saves need
    // the right to write, unlike the WAD and the IWAD.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--filesystem=" + plan->saveDirectory), arguments.end());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "-savedir"), arguments.end());
}

// One file, one archive entry, a set: each its own directory, named for a
// reader and told apart from another of the same stems by a hash of the paths.
TEST(Saves, TheDirectoryOfAStartNamesItsFiles) {
    // Builds a file from its path alone. The name is what follows the last slash; levels set to
    // false gives a file such as music, with no map in it.
    auto fileAt = [](const char* hostPath, bool levels = true) {
        LaunchFile file;
        file.hostPath = hostPath;
        file.hostName = std::string(hostPath).substr(std::string(hostPath).rfind('/') + 1);
        if (levels) file.levels = {{"MAP01", true, true}};
        return file;
    };
    // Returns the directory's name without the root and the slash after it. An empty path is
    // passed through, because substr beyond the end of the string would throw.
    auto directoryOf = [](std::vector<LaunchFile> files) {
        LaunchRequest played;
        played.files = std::move(files);
        std::string path = saveDirectoryOf(played, SAVES_ROOT);
        return path.empty() ? path : path.substr(std::string(SAVES_ROOT).size() + 1);
    };
    std::string one = directoryOf({fileAt("/w/My Level Pack (v2).wad")});
    // The last eight characters are the hash, which is cut off here. The space and the opening
    // bracket before v2 become two underscores, the closing bracket one, and the extension is
    // dropped.
    EXPECT_EQ(one.substr(0, one.size() - 8), "My_Level_Pack__v2_-");
    // The search starts at the hash and finds nothing but lower-case hexadecimal digits.
    EXPECT_EQ(one.find_first_not_of("0123456789abcdef", one.size() - 8), std::string::npos);
    EXPECT_NE(directoryOf({fileAt("/other/My Level Pack (v2).wad")}), one) << "a second file of the stem";
    // The same path has to give the same name each time, or a later start would not find its
    // saves.
    EXPECT_EQ(directoryOf({fileAt("/w/My Level Pack (v2).wad")}), one);
    std::string set = directoryOf({fileAt("/w/scythe.wad"), fileAt("/w/music.wad", false)});
    // The stems are joined by a plus in the order of the files, and the file without levels is
    // named too.
    EXPECT_EQ(set.substr(0, set.size() - 8), "scythe+music-");
    EXPECT_NE(directoryOf({fileAt("/w/music.wad", false), fileAt("/w/scythe.wad")}), set) << "the order is the set's";
    EXPECT_EQ(directoryOf({fileAt("/w/music.wad", false)}), "") << "no levels, no saves";
    LaunchRequest earlier;
    earlier.files = {fileAt("/w/music.wad", false), fileAt("/w/scythe.wad")};
    // The earlier name has no hash and is the stem of the file that has levels, although the music
    // comes first in the list.
    EXPECT_EQ(earlierSaveDirectoryOf(earlier, SAVES_ROOT), std::string(SAVES_ROOT) + "/scythe");
}

TEST(Saves, AnEntryOfAnArchiveIsNamedByBoth) {
    TempTree tree;
    // The sixteen bytes are no WAD. The levels are set by hand below, so the name is all that is
    // under test.
    tree.writeFile("w/Pack.zip", buildZip({{"maps/Map01.wad", std::vector<uint8_t>(16, 'a')}}));
    LaunchRequest played;
    played.files.resize(1);
    played.files[0].hostPath = tree.path("w/Pack.zip/maps/Map01.wad");
    played.files[0].hostName = "Map01.wad";
    played.files[0].levels = {{"MAP01", true, true}};
    std::string name = hostBaseNameOf(saveDirectoryOf(played, SAVES_ROOT));
    // The archive's stem comes first, then the entry's. The directory maps inside the archive does
    // not appear in the name.
    EXPECT_EQ(name.substr(0, name.size() - 8), "Pack-Map01-");
}

TEST(Saves, TheNameOfTheDirectory) {
    EXPECT_EQ(saveDirectoryName("scythe.wad"), "scythe");
    // The space and the escape character each become an underscore.
    EXPECT_EQ(saveDirectoryName("a b\x1b.wad"), "a_b_");
    EXPECT_EQ(saveDirectoryName("...wad"), "__"); // never ".."
    // Without its extension this name is a single dot, which as a directory would mean the saves
    // root itself.
    EXPECT_EQ(saveDirectoryName("..wad"), "_");
}

TEST(DehackedBeside, FollowsTheFileWordsAsDeh) {
    LaunchRequest played = withExtraWords(request(PortFamily::Vanilla), "-fast");
    played.files[0].dehackedBeside = "/home/p/wads/T.deh";
    Result<LaunchPlan> plan = planLaunch(played, host({CHOCOLATE}));
    ASSERT_TRUE(plan.ok());
    // The comparison starts after -iwad and its path. The patch follows the WAD, and the extra
    // words stay last.
    EXPECT_EQ(Words(plan->command.arguments.begin() + 3, plan->command.arguments.end()),
              (Words{"-warp", "07", "-file", WAD_HOST, "-deh", "/home/p/wads/T.deh", "-fast"}));
    EXPECT_EQ(plan->dehackedFiles, Words{"/home/p/wads/T.deh"});
    // The extra words' own patch stands alone.
    Result<LaunchPlan> own = planLaunch(withExtraWords(played, "-deh mine.deh"), host({CHOCOLATE}));
    // The list is empty, although the file still has its dehackedBeside.
    EXPECT_EQ(own->dehackedFiles, Words{});
}

TEST(Demo, PlaysBackByTheLumpsNameOrFromTheCache) {
    LaunchRequest demo = withLevels(request(PortFamily::Vanilla), {MAP01}, "MAP01");
    demo.demo = "DEMO1";
    // A skill and a level are set on purpose: the expected words hold neither -skill nor -warp
    // when a demo is played back.
    demo.skill = 4;
    demo.demoCachePath = "/home/p/.cache/kerdal/demos/T-DEMO1.lmp";
    Result<LaunchPlan> plan = planLaunch(demo, host({CHOCOLATE}));
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.end()),
              (Words{"-iwad", IWAD, "-file", WAD_HOST, "-playdemo", "DEMO1"}));
    // Empty, since the port is given the lump's name and needs no file in the cache.
    EXPECT_EQ(plan->demoToWrite, "");
    // dsda-doom plays back a file only, and takes its compatibility from the demo.
    plan = planLaunch(demo, host({DOOM_AS_DSDA}));
    // Only the argument of -playdemo changes, from the lump's name to the cache path, and no
    // -complevel is added.
    EXPECT_EQ(Words(plan->command.arguments.begin() + 1, plan->command.arguments.end()),
              (Words{"-iwad", IWAD, "-file", WAD_HOST, "-playdemo", demo.demoCachePath}));
    // The plan only names the file that has to be written before the start.
    EXPECT_EQ(plan->demoToWrite, demo.demoCachePath);
    // A Boom demo passes the vanilla port.
    demo.demoFamily = PortFamily::Boom;
    // The WAD itself is still a vanilla one. The demo alone raises the family asked for, and it is
    // named as the reason.
    EXPECT_EQ(planLaunch(demo, host({CHOCOLATE})).failure,
              "T.wad needs a Boom-family port (DEMO1: a demo of the Boom family); installed: chocolate-doom; install "
              "dsda-doom (apt install dsda-doom), or name a port in DOOMPORT");
}

} // namespace
