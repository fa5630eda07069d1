// The idgames client: the API's replies of every shape, names checked
// before a path is made, the description's HTML, the mirrors' listing, and
// searches and downloads against a server on 127.0.0.1 started here.
#include "idgames/idgames_api.h"
#include "http_test_server.h"
#include "temp_tree.h"
#include "zip_fixture.h"
#include "wad_writer/wad_writer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Drives the idgames client from reply text up to whole downloads. The first tests hand strings to
// its parsing functions. The later ones share IdgamesServer, whose SetUp points the client at a
// local server and at folders in a temporary tree; each request there runs the answer function,
// which a test may replace to serve an error, a page or a cut file. A file found by searchIdgames
// is handed on to the download and text calls, while searchIdgamesListing reads the mirror's
// gzipped listing, kept on disk between searches.
const char ONE_HIT[] = R"({"content":{"file":{"id":15156,"title":"Scythe","dir":"levels/doom2/megawads/","filename":"scythe.zip",
"size":"2296454","age":1075939200,"date":"2004-02-05","author":"Erik Alm","rating":4.5,"votes":"260",
"description":"Megawad &amp; more<br>32 maps"}},"meta":{"version":3}})";

struct ReplyCase {
    const char* what;
    std::string body;
    // How many entries are left once those with a bad folder or name are dropped.
    size_t files;
    bool refused;
    bool noResults;
    const char* failure; // a part of it, or ""
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.what; }

class IdgamesReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(IdgamesReplies, AreReadWhateverTheirShape) {
    IdgamesAnswer answer = parseIdgamesReply(GetParam().body);
    EXPECT_EQ(answer.files.size(), GetParam().files);
    EXPECT_EQ(answer.refused, GetParam().refused);
    EXPECT_EQ(answer.noResults, GetParam().noResults);
    // An empty string is found at 0 in any text, so rows with "" leave the message unchecked.
    EXPECT_NE(answer.failure.find(GetParam().failure), std::string::npos) << answer.failure;
}

// Refused means the reply could not be used; noResults means it was read but gave no file. So
// content that is an array is refused, while a file that is a string only counts as no results.
// The five bad names fall to a climb by "..", an absolute folder, an escape character, a folder
// without its closing slash, and ".." as the file name. The 100000 brackets must meet a depth
// limit, as unbounded recursion could exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Table, IdgamesReplies,
    testing::Values(
        ReplyCase{"one hit as an object", ONE_HIT, 1, false, false, ""},
        ReplyCase{"many as an array",
                  R"({"content":{"file":[{"id":1,"dir":"levels/doom2/a-c/","filename":"a.zip"},{"id":2,"dir":"levels/doom/","filename":"b.zip"}]}})",
                  2, false, false, ""},
        ReplyCase{"no results", R"({"warning":{"type":"No Results","message":"No files returned."}})", 0, false, true, "no upload"},
        ReplyCase{"an error", R"({"error":{"type":"Bad Query","message":"Query too short"}})", 0, true, false, "Query too short"},
        ReplyCase{"a challenge page", "<!DOCTYPE html><html><body>Just a moment...</body></html>", 0, true, false, "not JSON"},
        ReplyCase{"a get: the file itself", R"({"content":{"id":7,"dir":"levels/doom2/","filename":"x.zip","reviews":{"review":{"text":"ok","vote":"4"}}}})",
                  1, false, false, ""},
        ReplyCase{"names that would leave the folder", R"({"content":{"file":[{"dir":"../../etc/","filename":"passwd"},
            {"dir":"/abs/","filename":"a.zip"},{"dir":"levels/","filename":"a\u001b[2J.zip"},{"dir":"levels","filename":"b.zip"},
            {"dir":"levels/doom2/","filename":".."}]}})", 0, false, true, ""},
        ReplyCase{"the wrong shapes", R"({"content":{"file":"scythe.zip"}})", 0, false, true, ""},
        ReplyCase{"content of the wrong shape", R"({"content":[1,2,3]})", 0, true, false, "no content"},
        ReplyCase{"deep nesting", std::string(100000, '[') + std::string(100000, ']'), 0, true, false, "nested"},
        ReplyCase{"a reply cut short", std::string(ONE_HIT).substr(0, 80), 0, true, false, "not JSON"}));

TEST(IdgamesReply, FieldsAreTakenAsNumbersOrTextAndHugeOnesKeptInRange) {
    IdgamesAnswer answer = parseIdgamesReply(ONE_HIT);
    ASSERT_EQ(answer.files.size(), 1u);
    const IdgamesFile& file = answer.files[0];
    // ONE_HIT has size and votes in quotes and rating bare, so both forms of a number must be
    // read.
    EXPECT_EQ(file.size, 2296454u);
    EXPECT_EQ(file.votes, 260);
    EXPECT_DOUBLE_EQ(file.rating, 4.5);
    EXPECT_EQ(file.description, "Megawad & more\n32 maps");
    // Here content is itself the file, with no "file" around it. Converting 1e300 to an integer
    // type that cannot hold it is undefined in C++, so the range has to be checked first. The file
    // is copied out, since the answer it lies in is gone after this statement.
    IdgamesFile huge = parseIdgamesReply(R"({"content":{"dir":"a/","filename":"b.zip","size":1e300,"votes":-5,"rating":99,"id":"x"}})")
                           .files.at(0);
    EXPECT_EQ(huge.size, UINT64_MAX);
    EXPECT_EQ(huge.votes, 0);
    EXPECT_DOUBLE_EQ(huge.rating, 5.0);
    EXPECT_EQ(huge.id, 0);
}

TEST(IdgamesText, HtmlBecomesPlainText) {
    // Both br forms and each end of a p become a line break, while b leaves no trace. The x from
    // the entities keeps its angle brackets, so decoded text is not taken for a tag again. Numeric
    // entities work in decimal and hex and come out as UTF-8, 233 as C3 A9; the named eacute stays
    // as written.
    EXPECT_EQ(textOfHtml("a<br>b<BR/>c<p>d</p><b>bold</b> &lt;x&gt; &#65;&#x42; &eacute; &#233;"),
              "a\nb\nc\nd\nbold <x> AB &eacute; \xC3\xA9");
    // A tag never closed is dropped up to the end of the text.
    EXPECT_EQ(textOfHtml("cut <b"), "cut ");
}

TEST(IdgamesQuery, PrefixesChooseTheTypeAndNothingAsksForTheLatest) {
    EXPECT_EQ(idgamesQueryOf("scythe").type, "title");
    EXPECT_EQ(idgamesQueryOf("author:Erik Alm").type, "author");
    EXPECT_EQ(idgamesQueryOf("author:Erik Alm").words, "Erik Alm");
    EXPECT_EQ(idgamesQueryOf("file:scy").type, "filename");
    EXPECT_EQ(idgamesQueryOf("text:sky").type, "textfile");
    EXPECT_EQ(idgamesQueryOf("  ").type, "");
    // The & must become %26, or the server would see the query end at "a" and a new parameter
    // begin.
    EXPECT_EQ(idgamesSearchUrl("http://h/api.php", idgamesQueryOf("a&b c")),
              "http://h/api.php?action=search&query=a%26b%20c&type=title&sort=date&dir=desc&out=json");
}

// The environment's names win over KERDAL.CFG's, and those over the archive's own.
TEST(IdgamesService, TakesTheEnvironmentThenTheUsersFileThenTheArchivesOwn) {
    ArchiveSettings user{"https://api.example/api.php", "https://m.example/, https://n.example", "/wads/idgames/"};
    // The fixture below sets both variables for the whole process, and either would win over the
    // settings under test.
    unsetenv("KERDAL_IDGAMES_API");
    unsetenv("KERDAL_IDGAMES_MIRRORS");
    IdgamesService named = idgamesService(user);
    EXPECT_EQ(named.api, "https://api.example/api.php");
    // The list is split at the comma, and the blank and the closing slash go, so a path can be
    // joined on with one slash.
    EXPECT_EQ(named.mirrors, (std::vector<std::string>{"https://m.example", "https://n.example"}));
    EXPECT_EQ(named.downloads, "/wads/idgames");
    EXPECT_FALSE(named.http.plainHttpAllowed);
    EXPECT_EQ(idgamesService().api, IDGAMES_API);
    setenv("KERDAL_IDGAMES_API", "http://127.0.0.1:9/api.php", 1);
    IdgamesService environment = idgamesService(user);
    EXPECT_EQ(environment.api, "http://127.0.0.1:9/api.php");
    EXPECT_TRUE(environment.http.plainHttpAllowed) << "http only because it was named";
}

TEST(IdgamesListing, FindsFilesByFolderAndName) {
    // Each row belongs to the folder line last seen, with or without a blank line before it. The
    // scythe2.zip under the folder with ".." must be dropped and the one under megawads kept; the
    // text file, the directory and the final cut row give nothing.
    std::string listing = "./levels/doom2/s-u:\ntotal 9\n-rw-r--r--   1 ftp ftp 2296454 Feb  5  2004 scythe.zip\n"
                          "-rw-r--r--   1 ftp ftp 1200 Feb  5  2004 scythe.txt\ndrwxr-xr-x 2 ftp ftp 4096 Jan 1 2000 sub\n"
                          "\n./levels/doom2/../../x:\n-rw-r--r-- 1 ftp ftp 1 Jan 1 2000 scythe2.zip\n"
                          "./levels/doom2/megawads:\n-rw-r--r--   1 ftp ftp 300 Mar  1  2005 scythe2.zip\n-rw-r--r-- 1 ftp ftp x";
    std::vector<IdgamesFile> found = filesOfListing(listing, "Scythe", 10);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].dir, "levels/doom2/s-u/");
    EXPECT_EQ(found[0].filename, "scythe.zip");
    EXPECT_EQ(found[0].size, 2296454u);
    EXPECT_EQ(found[1].dir + found[1].filename, "levels/doom2/megawads/scythe2.zip");
    // Every word must match, but in the folder or the name: scythe.zip lacks megawads in both.
    EXPECT_EQ(filesOfListing(listing, "megawads scythe", 10).size(), 1u);
}

// Goes through a file because zlib's gz functions write to one. gzclose writes out what is
// buffered and the gzip trailer, so it must come before the read.
std::string gzipped(const std::string& text) {
    TempTree tree;
    std::string path = tree.path("l.gz");
    gzFile file = gzopen(path.c_str(), "wb");
    gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
    gzclose(file);
    return tree.readFile("l.gz");
}

std::string bytesOf(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The service as the tests have it: this server for the API and the
// mirror, no pause between requests, the homes in the tree.
class IdgamesServer : public testing::Test {
  protected:
    TempTree tree;
    std::string zip = bytesOf(buildZip({{"scythe.wad", buildWad(levelLumps("MAP01", {{THING_PLAYER1}}))}}));
    // The server calls this anew for each request, so a test can assign another function while the
    // server runs.
    std::function<TestReply(const std::string&)> answer = [this](const std::string& target) { return standard(target); };
    // Declared after zip and answer, so it is built after them and destroyed before them; its
    // handler uses both.
    HttpTestServer server{[this](const std::string& target) { return answer(target); }};
    IdgamesService service;
    // The variables must be set before idgamesService reads them. Naming an http address there is
    // also what allows plain http to the local server. The two XDG homes keep downloads and the
    // cached listing inside the tree.
    void SetUp() override {
        setenv("KERDAL_IDGAMES_API", (server.base() + "/api.php").c_str(), 1);
        setenv("KERDAL_IDGAMES_MIRRORS", (server.base() + "/mirror").c_str(), 1);
        setenv("XDG_DATA_HOME", tree.path("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", tree.path("cache").c_str(), 1);
        service = idgamesService();
        service.http.leastMillisecondsBetween = 0;
        service.http.retries = 1;
    }
    TestReply standard(const std::string& target) {
        if (target.rfind("/api.php?action=search", 0) == 0) {
            std::string one = ONE_HIT;
            // The 16 characters replaced are exactly "size":"2296454" with its quotes. The real
            // size of zip goes in, since a download is checked against the size the API gave. If
            // that text in ONE_HIT changes, this search and count must follow.
            return {200, "application/json", one.replace(one.find("\"size\":\"2296454\""), 16, "\"size\":" + std::to_string(zip.size()))};
        }
        if (target == "/mirror/levels/doom2/megawads/scythe.zip") return {200, "application/zip", zip};
        if (target == "/mirror/levels/doom2/megawads/scythe.txt") return {200, "text/plain", "Title : Scythe\r\n"};
        return {404, "text/html", "<html>not here</html>"};
    }
    // Uses EXPECT, as ASSERT needs a function returning void; a failed search gives an empty file
    // instead of reading past the end.
    IdgamesFile scythe() {
        IdgamesAnswer found = searchIdgames(service, "scythe");
        EXPECT_EQ(found.files.size(), 1u) << found.failure;
        return found.files.empty() ? IdgamesFile{} : found.files[0];
    }
};

TEST_F(IdgamesServer, ASearchNamesKerdalAndADownloadIsPutInPlaceOnce) {
    IdgamesFile file = scythe();
    EXPECT_EQ(file.title, "Scythe");
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests()[0].userAgent.rfind("Kerdal/", 0), 0u);
    EXPECT_EQ(server.requests()[0].target, "/api.php?action=search&query=scythe&type=title&sort=date&dir=desc&out=json");
    uint64_t lastDone = 0;
    IdgamesDownload download = downloadIdgamesFile(service, file, [&](const TransferProgress& progress) {
        lastDone = progress.done;
        // True lets the transfer go on; false would stop it.
        return true;
    });
    EXPECT_EQ(download.failure, "");
    EXPECT_EQ(download.path, tree.path("data/kerdal/idgames/levels/doom2/megawads/scythe.zip"));
    EXPECT_EQ(tree.readFile("data/kerdal/idgames/levels/doom2/megawads/scythe.zip"), zip);
    EXPECT_EQ(lastDone, zip.size());
    EXPECT_FALSE(fs::exists(download.path + ".part"));
    size_t requests = server.requests().size();
    // A file of the stated size in place is taken as the download, so no request is made and
    // fetched stays false.
    EXPECT_FALSE(downloadIdgamesFile(service, file, {}).fetched) << "the same size is there already";
    EXPECT_EQ(server.requests().size(), requests);
    std::string failure;
    EXPECT_EQ(fetchIdgamesText(service, file, failure), "Title : Scythe\r\n");
}

struct DownloadCase {
    const char* what;
    TestReply reply;
    const char* failure;
    bool sizeUnknown = false; // the API said no size
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.what; }

// IdgamesServer is already a testing::Test, so only the parameter half is added; TestWithParam
// would bring in a second Test base.
class IdgamesDownloads : public IdgamesServer, public testing::WithParamInterface<DownloadCase> {};

// Whatever goes wrong, nothing half-written is left where the list would show it.
TEST_P(IdgamesDownloads, ThatGoWrongLeaveNothing) {
    // Searched while the standard answer still stands, so only the download meets the bad reply.
    IdgamesFile file = scythe();
    TestReply reply = GetParam().reply;
    // The page is made exactly as long as the zip, 6 characters and the rest blanks, so its size
    // cannot give it away and its content must.
    if (reply.body == "PAGE") reply.body = "<html>" + std::string(zip.size() - 6, ' ');
    // With no size to compare, the 200000 bytes are not refused as too large and the transfer
    // reaches the stop below.
    if (GetParam().sizeUnknown) file.size = 0;
    if (reply.announcedLength == -2) reply.announcedLength = static_cast<long>(zip.size());
    answer = [&](const std::string& target) {
        if (target.rfind("/mirror/", 0) == 0) return reply;
        return standard(target);
    };
    IdgamesDownload download = downloadIdgamesFile(service, file, [](const TransferProgress& progress) {
        return progress.done < 64 * 1024; // the slow one is left at 64 KiB
    });
    EXPECT_NE(download.failure.find(GetParam().failure), std::string::npos) << download.failure;
    EXPECT_EQ(download.path, "");
    EXPECT_FALSE(fs::exists(tree.path("data/kerdal/idgames/levels/doom2/megawads/scythe.zip")));
    EXPECT_FALSE(fs::exists(tree.path("data/kerdal/idgames/levels/doom2/megawads/scythe.zip.part")));
}

// The first row announces 100000 bytes and sends 10, and leaves the message open. The 300000 byte
// row must fail for its size, not by the callback's stop. The redirect names the very path asked
// for, which answers with the same redirect each time, so the client has to give up by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, IdgamesDownloads,
    testing::Values(DownloadCase{"cut short", {200, "application/zip", "PK\x03\x04 short", {}, 100000}, ""},
                    DownloadCase{"larger than stated", {200, "application/zip", std::string(300000, 'x')}, "larger than"},
                    DownloadCase{"a page for the zip", {200, "text/html", "PAGE"}, "served no zip"},
                    DownloadCase{"not found", {404, "text/html", "<html></html>"}, "404"},
                    DownloadCase{"slowly, and stopped", {200, "application/zip", std::string(200000, 'x'), {}, -1, 5}, "stopped", true},
                    DownloadCase{"a redirect round", {302, "text/html", "", {"Location: /mirror/levels/doom2/megawads/scythe.zip"}},
                                 "redirect"}));

TEST_F(IdgamesServer, AChallengePageIsSaidAndTheListingStillFindsTheFile) {
    std::string listing = gzipped("./levels/doom2/megawads:\n-rw-r--r-- 1 ftp ftp 2296454 Feb  5  2004 scythe.zip\n");
    answer = [&](const std::string& target) -> TestReply {
        if (target.rfind("/api.php", 0) == 0) return {403, "text/html", "<html>Just a moment...</html>"};
        if (target == "/mirror/ls-laR.gz") return {200, "application/gzip", listing};
        return {404, "text/html", ""};
    };
    IdgamesAnswer refused = searchIdgames(service, "scythe");
    EXPECT_TRUE(refused.refused);
    EXPECT_NE(refused.failure.find("403 with a page, not JSON"), std::string::npos) << refused.failure;
    IdgamesAnswer listed = searchIdgamesListing(service, "scythe");
    ASSERT_EQ(listed.files.size(), 1u) << listed.failure;
    EXPECT_EQ(listed.files[0].dir + listed.files[0].filename, "levels/doom2/megawads/scythe.zip");
    size_t requests = server.requests().size();
    // Another word on purpose: the kept listing is searched again, not the earlier answer
    // repeated.
    EXPECT_EQ(searchIdgamesListing(service, "scy").files.size(), 1u);
    EXPECT_EQ(server.requests().size(), requests) << "fetched at most once a day";
}

// A mirror that serves a page, or a gzip cut short, for its listing is
// said on the row, and nothing is kept for the day.
TEST_F(IdgamesServer, AListingThatIsNoGzipIsRefusedAndNotKept) {
    std::string listing = gzipped("./levels/doom2/megawads:\n-rw-r--r-- 1 ftp ftp 2296454 Feb  5  2004 scythe.zip\n");
    std::string served = "<html>Just a moment...</html>";
    // served is captured by reference, so assigning to it below changes what the next request
    // gets.
    answer = [&](const std::string& target) -> TestReply {
        if (target == "/mirror/ls-laR.gz") return {200, "text/html", served};
        return {404, "text/html", ""};
    };
    IdgamesAnswer page = searchIdgamesListing(service, "scythe");
    EXPECT_TRUE(page.files.empty());
    EXPECT_NE(page.failure.find("the mirror served no gzip listing"), std::string::npos) << page.failure;
    EXPECT_FALSE(fs::exists(service.listingCache));
    EXPECT_FALSE(fs::exists(service.listingCache + ".part"));
    served = listing.substr(0, listing.size() / 2);
    IdgamesAnswer cut = searchIdgamesListing(service, "scythe");
    EXPECT_TRUE(cut.files.empty()) << "a listing cut short finds only what it holds";
    EXPECT_NE(cut.failure, "");
    served = listing;
    // Makes the last search ask the mirror whatever the one before left; fs::remove only returns
    // false where there is no file.
    fs::remove(service.listingCache);
    EXPECT_EQ(searchIdgamesListing(service, "scythe").files.size(), 1u);
}

TEST_F(IdgamesServer, TooManyRequestsIsWaitedOutOnce) {
    int calls = 0;
    answer = [&](const std::string& target) -> TestReply {
        // Only the first request gets 429. SetUp allows one retry, so the search succeeds on the
        // second request and calls ends at 2.
        if (++calls == 1) return {429, "text/html", ""};
        return standard(target);
    };
    EXPECT_EQ(searchIdgames(service, "scythe").files.size(), 1u);
    EXPECT_EQ(calls, 2);
    // Two letters are too few. This comes after the count, so it cannot disturb it.
    EXPECT_NE(searchIdgames(service, "sc").failure.find("at least 3"), std::string::npos);
}

} // namespace
