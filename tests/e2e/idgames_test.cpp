// kerdal --idgames on the real binary, against a server on 127.0.0.1
// started by the test: a search, a download with the --info line of the
// WAD inside, and the mirrors' listing when the API answers a challenge.
#include "http_test_server.h"
#include "pty_terminal.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"
#include "zip_fixture.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

namespace {

// What one run left behind: the exit status, or -1 when the shell did not exit normally, and the
// two output streams apart, so a test can check that a notice went to stderr and the rows to
// stdout.
struct Captured {
    int status;
    std::string out;
    std::string err;
};

// The handler of the server reads zip, challenge and tree through this, so server stays the last
// member: it is built after them and destroyed before them.
class IdgamesCommand : public testing::Test {
  protected:
    TempTree tree;
    std::vector<uint8_t> zipBytes = buildZip({{"scythe.wad", buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))}});
    std::string zip{zipBytes.begin(), zipBytes.end()};
    bool challenge = false;
    HttpTestServer server{[this](const std::string& target) { return reply(target); }};

    // Chooses the answer by the start of the target for the API, whose query varies, and by the
    // whole path for the mirror; anything else is a 404.
    TestReply reply(const std::string& target) {
        if (target.rfind("/api.php", 0) == 0) {
            if (challenge) return {403, "text/html", "<html>Just a moment...</html>"};
            // The size is that of the zip really served, so the record agrees with the download
            // and with the row the search test expects.
            std::string file = R"({"id":15156,"title":"Scythe","dir":"levels/doom2/megawads/","filename":"scythe.zip","size":)" +
                               std::to_string(zip.size()) + R"(,"date":"2004-02-05","author":"Erik Alm","rating":4.5,"votes":260})";
            // A get has the record directly under content, while any other action has it one level
            // deeper, under file.
            bool get = target.find("action=get") != std::string::npos;
            return {200, "application/json", get ? "{\"content\":" + file + "}" : "{\"content\":{\"file\":" + file + "}}"};
        }
        if (target == "/mirror/levels/doom2/megawads/scythe.zip") return {200, "application/zip", zip};
        // Read at each request, so a test must write listing.gz before it runs the program.
        if (target == "/mirror/ls-laR.gz") return {200, "application/gzip", tree.readFile("listing.gz")};
        return {404, "text/html", ""};
    }
    // The variables set before the program's name replace the empty ones every test program
    // inherits, for this one command. The shell splits the arguments at blanks.
    Captured run(const std::string& arguments) {
        std::string command = "KERDAL_IDGAMES_API=" + server.base() + "/api.php KERDAL_IDGAMES_MIRRORS=" + server.base() +
                              "/mirror XDG_DATA_HOME=" + tree.path("data") + " XDG_CACHE_HOME=" + tree.path("cache") + " " +
                              KERDAL_BINARY + " " + arguments + " </dev/null >" + tree.path("out") + " 2>" + tree.path("err");
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tree.readFile("out"), tree.readFile("err")};
    }
};

TEST_F(IdgamesCommand, SearchesThenGetsAndSaysWhatTheWadInsideIs) {
    Captured found = run("--idgames search scythe");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "levels/doom2/megawads/scythe.zip  Scythe  Erik Alm  2004-02-05  " + std::to_string(zip.size()) +
                             " B  4.5 (260)\n");
    Captured json = run("--idgames search --json scythe");
    // rfind from position 0 compares the beginning only: the output starts with the record itself,
    // without the content and file around it.
    EXPECT_EQ(json.out.rfind("{\"id\":15156,\"title\":\"Scythe\",", 0), 0u) << json.out;
    Captured got = run("--idgames get levels/doom2/megawads/scythe.zip");
    EXPECT_EQ(got.status, 0) << got.err;
    // The zip's name becomes a directory, below the archive's own path, that holds the WAD.
    std::string wad = tree.path("data/kerdal/idgames/levels/doom2/megawads/scythe.zip/scythe.wad");
    EXPECT_EQ(got.out.rfind(wad + "  DOOM 2  vanilla  MAP01", 0), 0u) << got.out;
    EXPECT_EQ(run("--idgames get ../../etc/passwd").status, 1);
    EXPECT_EQ(run("--idgames fetch x").status, 2);
}

TEST_F(IdgamesCommand, AChallengePageSendsTheSearchToTheMirrorsListing) {
    // The form of ls -lR: a directory line ending in a colon, then its files. 2296454 / 1048576 is
    // 2.19, hence the 2.2 MB expected below.
    std::string listing = "./levels/doom2/megawads:\n-rw-r--r-- 1 ftp ftp 2296454 Feb  5  2004 scythe.zip\n";
    gzFile file = gzopen(tree.path("listing.gz").c_str(), "wb");
    gzwrite(file, listing.data(), static_cast<unsigned>(listing.size()));
    // Closing writes out what zlib still buffers; the server would otherwise read an incomplete
    // file.
    gzclose(file);
    challenge = true;
    Captured found = run("--idgames search scythe");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.err.find("a page, not JSON (a challenge?); the mirrors' listing is searched instead"), std::string::npos)
        << found.err;
    // The listing knows no title or author, so the file name stands in the title's column and
    // dashes in the next two.
    EXPECT_EQ(found.out.rfind("levels/doom2/megawads/scythe.zip  scythe.zip  -  -  2.2 MB", 0), 0u) << found.out;
}

// Esc given while the archive is slow to answer gives the wait up, and the
// row says so; the screen never waits for the archive unseen.
TEST(IdgamesScreenOfTheBinary, EscGivesUpASlowArchive) {
    TempTree tree;
    tree.writeFile("c/wads/ALPHA.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    // The body is nothing but blanks, so no upload can be read from it, however long the program
    // waits.
    HttpTestServer slow([](const std::string&) {
        return TestReply{200, "application/json", std::string(400000, ' '), {}, -1, 50};
    });
    PtyTerminal pty(25, 80, tree.path("c/wads"),
                    {{"KERDAL_DRIVES", "C=" + tree.path("c")}, {"KERDAL_IDGAMES_API", slow.base() + "/api.php"},
                     {"KERDAL_IDGAMES_MIRRORS", slow.base() + "/mirror"}},
                    std::vector<std::string>{KERDAL_BINARY});
    ASSERT_TRUE(pty.waitForText(3, 1, "ALPHA"));
    pty.send("\033[20~"); // F9
    ASSERT_TRUE(pty.waitForText(1, 31, "The idgames archive"));
    pty.send("\r");
    EXPECT_TRUE(pty.waitForText(24, 1, "asking the archive for the latest uploads..."));
    // Leaves the request time to get under way, so that Esc meets a wait in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    pty.send("\033");
    EXPECT_TRUE(pty.waitForText(24, 1, "stopped ", 3000));
    // The first Esc ended only the wait; this one leaves the archive's screen for the list.
    pty.send("\033");
    EXPECT_TRUE(pty.waitForText(3, 1, "ALPHA"));
}

} // namespace
