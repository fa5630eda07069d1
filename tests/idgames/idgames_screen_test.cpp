// F9 on the test console, against a server on 127.0.0.1 started here: a
// search, an upload's page with its text file and reviews, and F8, which
// downloads the zip and lists the WAD inside with its panel.
#include "http_test_server.h"
#include "kerdal_harness.h"
#include "shell/run_kerdal.h"
#include "wad_writer/wad_writer.h"
#include "zip_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class IdgamesScreen : public testing::Test {
  protected:
    TempTree tree;
    std::vector<uint8_t> zipBytes = buildZip({{"SCYTHE.WAD", buildWad(levelLumps("MAP05", {{THING_PLAYER1}}))}});
    std::string zip{zipBytes.begin(), zipBytes.end()};
    bool challenge = false;
    std::string index; // the index the runs keep, or none
    HttpTestServer server{[this](const std::string& target) { return reply(target); }};

    TestReply reply(const std::string& target) {
        std::string file = R"({"id":15156,"title":"Scythe","dir":"levels/doom2/megawads/","filename":"scythe.zip","size":)" +
                           std::to_string(zip.size()) +
                           R"(,"date":"2004-02-05","author":"Erik Alm","rating":4.5,"votes":260,"description":"Hard &amp; fast")";
        if (challenge && target.rfind("/api.php", 0) == 0) return {403, "text/html", "<html>Just a moment...</html>"};
        if (target.rfind("/api.php?action=search", 0) == 0) return {200, "application/json", "{\"content\":{\"file\":[" + file + "}]}}"};
        if (target.rfind("/api.php?action=get", 0) == 0)
            return {200, "application/json",
                    "{\"content\":" + file + R"(,"reviews":{"review":[{"text":"Great\u001b[2J","vote":"5","username":"ann"}]}}})"};
        if (target == "/mirror/levels/doom2/megawads/scythe.txt") return {200, "text/plain", "Title : Scythe\r\nMaps : 32\r\n"};
        if (target == "/mirror/levels/doom2/megawads/scythe.zip") return {200, "application/zip", zip};
        return {404, "text/html", ""};
    }
    void run(const std::vector<ScriptStep>& script) {
        tree.writeFile("c/wads/ALPHA.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
        startDosAt("C=" + tree.path("c"), tree.path("c/wads"));
        resetTestRun();
        setenv("KERDAL_IDGAMES_API", (server.base() + "/api.php").c_str(), 1);
        setenv("KERDAL_IDGAMES_MIRRORS", (server.base() + "/mirror").c_str(), 1);
        setenv("XDG_DATA_HOME", tree.path("c/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", tree.path("cache").c_str(), 1);
        if (!index.empty()) setenv("KERDAL_INDEX", index.c_str(), 1);
        setScript(script);
        runUntilEnd([] { runKerdal(testState()); });
    }
};

TEST_F(IdgamesScreen, SearchOpenAPageThenDownloadAndListTheWad) {
    std::vector<ScriptStep> script{extendedKey(SCAN_F9)};
    for (const ScriptStep& step : typed("scythe")) script.push_back(step);
    script.push_back(key(KEY_ENTER_CODE));
    run(script);
    EXPECT_EQ(screenText(2, 1, 13), "Find: scythe_");
    std::string size = std::to_string(zip.size()) + " B";
    EXPECT_EQ(screenText(4, 1, 79), "Scythe                          Erik Alm          2004-02-05 " + size + "    4.5 (260)");
    EXPECT_EQ(colorAt(4, 1), TextColor::White);
    EXPECT_EQ(screenText(24, 1, 36), "in levels/doom2/megawads/scythe.zip ");
    // Enter again opens the page: what the archive says, the review escaped, the text file.
    script.push_back(key(KEY_ENTER_CODE));
    run(script);
    EXPECT_EQ(screenText(1, 38, 6), "Scythe");
    EXPECT_EQ(screenText(3, 1, 52), "By Erik Alm, 2004-02-05, " + size + ", rated 4.5 (260), in ");
    EXPECT_EQ(screenText(4, 1, 33), "levels/doom2/megawads/scythe.zip ");
    EXPECT_EQ(screenText(6, 1, 13), "Hard & fast  ");
    EXPECT_EQ(screenText(8, 1, 22), "ann (5): Great\\x1b[2J ");
    EXPECT_EQ(screenText(10, 1, 15), "Title : Scythe ");
    EXPECT_EQ(screenText(11, 1, 10), "Maps : 32 ");
    // F8 downloads it and the list shows the WAD inside, highlighted, with its panel.
    script.push_back(extendedKey(SCAN_F8));
    run(script);
    EXPECT_EQ(screenText(2, 4, 40).substr(0, 36), "C:\\DATA\\KERDAL\\IDGAMES\\LEVELS\\DOOM2\\");
    EXPECT_EQ(screenText(3, 1, 8), "SCYTHE  ");
    EXPECT_EQ(colorAt(3, 1), TextColor::LightCyan) << "a WAD in a zip, highlighted";
    EXPECT_EQ(tree.readFile("c/data/kerdal/idgames/levels/doom2/megawads/scythe.zip"), zip);
}

// F3 on a zip whose name and size are an upload's says what the archive
// says of it, asked once: the answer is kept in the index.
TEST_F(IdgamesScreen, TheLevelScreenOfADownloadedZipSaysWhatTheArchiveSays) {
    tree.writeFile("c/wads/scythe.zip", zip);
    index = tree.path("cache/index.sqlite");
    std::vector<ScriptStep> script{extendedKey(SCAN_END), extendedKey(SCAN_F3)};
    auto shown = [&] {
        std::string rows;
        for (int row = 4; row <= 8; ++row) rows += screenText(row, 1, 80) + "\n";
        return rows;
    };
    run(script);
    EXPECT_NE(shown().find("idgames: Scythe, rated 4.5 (260), in levels/doom2/megawads/"), std::string::npos) << shown();
    size_t asked = server.requests().size();
    EXPECT_EQ(asked, 1u);
    run(script);
    EXPECT_NE(shown().find("idgames: Scythe"), std::string::npos);
    EXPECT_EQ(server.requests().size(), asked) << "kept, not asked again";
}

TEST_F(IdgamesScreen, AChallengePageIsSaidOnTheRow) {
    challenge = true;
    std::vector<ScriptStep> script{extendedKey(SCAN_F9)};
    for (const ScriptStep& step : typed("scythe")) script.push_back(step);
    script.push_back(key(KEY_ENTER_CODE));
    run(script);
    EXPECT_EQ(screenText(24, 1, 57), "the archive answered 403 with a page, not JSON (a challen");
}

} // namespace
