// The DOS view of real host directory trees.
#include "kerdal_harness.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_paths.h"

#include "case_names.h"
#include "zip_fixture.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a search in the current directory to its end. The record is also the state of the search,
// as findNext gets nothing else, so the same one is passed on from call to call. The names stay in
// the order they are found, which the tests compare as well.
std::vector<std::string> searchNames(const char* pattern, uint8_t attributes) {
    std::vector<std::string> names;
    FindRecord record;
    for (int status = findFirst(pattern, attributes, &record); status == 0; status = findNext(&record))
        names.push_back(record.name);
    return names;
}

// Given no buffer, currentDirectory returns text that the caller must release. It is copied into
// the string first.
std::string current() {
    char* path = currentDirectory(nullptr, 0);
    std::string text = path;
    releaseText(path);
    return text;
}

class DosFilesystem : public testing::Test {
  protected:
    TempTree tree;
    // Each entry stands for one difficulty: two names that differ in case alone, a name too long
    // for 8.3, an extension of four letters, a dot file, directories, a FIFO, and links with and
    // without a target. The tree has to be complete before startDosAt is called, the last step.
    void SetUp() override {
        tree.writeFile("c/wads/doom2.wad", "x");
        tree.writeFile("c/wads/DOOM2.WAD", "yy");
        tree.writeFile("c/wads/My Level Pack.wad", "zzz");
        tree.writeFile("c/wads/E1.WAD2", "");
        tree.writeFile("c/wads/.secret.wad", "");
        tree.writeFile("c/wads/notes.txt", "");
        tree.makeDirectory("c/wads/dir.wad");
        tree.makeDirectory("c/wads/Sub Dir");
        mkfifo(tree.path("c/wads/pipe.wad").c_str(), 0600);
        ASSERT_EQ(symlink("/nonexistent/target", tree.path("c/wads/broken.wad").c_str()), 0);
        // This link is relative and leads to a regular file, so searches list it as LINKED.WAD,
        // unlike the broken one.
        ASSERT_EQ(symlink("doom2.wad", tree.path("c/wads/linked.wad").c_str()), 0);
        tree.makeDirectory("d/games/doom");
        startDosAt("C=" + tree.path("c") + ";D=" + tree.path("d"), tree.path("c/wads"));
    }
};

TEST_F(DosFilesystem, StartsInTheDriveThatHoldsTheWorkingDirectory) {
    EXPECT_EQ(current(), "C:\\WADS");
    // Drives are numbered from 1 for A, so C is 3.
    EXPECT_EQ(currentDrive(), 3);
}

TEST_F(DosFilesystem, PlainFileSearchIsSortedAndLeavesOutHiddenDirectoriesAndSpecialFiles) {
    // The pattern is matched against the DOS names: E1.WAD2 is found because its alias is
    // E1~1.WAD. Of the two files that differ in case, the one in capitals keeps its name and the
    // other gets the alias.
    EXPECT_EQ(searchNames("*.WAD", 0),
              (std::vector<std::string>{"DOOM2.WAD", "DOOM2~1.WAD", "E1~1.WAD", "LINKED.WAD", "MYLEVE~1.WAD"}));
}

TEST_F(DosFilesystem, DirectoryAttributeAddsDirectoriesAfterTheDotEntries) {
    EXPECT_EQ(searchNames("*.*", ATTR_DIRECTORY),
              (std::vector<std::string>{".", "..", "DIR.WAD", "DOOM2.WAD", "DOOM2~1.WAD", "E1~1.WAD", "LINKED.WAD",
                                        "MYLEVE~1.WAD", "NOTES.TXT", "SUBDIR~1"}));
    // One more than the ten above: .secret.wad. The FIFO and the broken link stay out whatever the
    // attributes.
    EXPECT_EQ(searchNames("*.*", ATTR_DIRECTORY | ATTR_HIDDEN).size(), 11u);
}

TEST_F(DosFilesystem, RootHasNoDotEntries) {
    ASSERT_EQ(changeDirectory("C:\\"), 0);
    EXPECT_EQ(searchNames("*.*", ATTR_DIRECTORY), (std::vector<std::string>{"WADS"}));
}

TEST_F(DosFilesystem, SearchRecordCarriesSizeAndStamp) {
    // UTIME_OMIT leaves the access time alone; just the time of modification is set.
    struct timespec times[2] = {{0, UTIME_OMIT}, {951831931, 0}}; // 2000-02-29 13:45:31 UTC
    utimensat(AT_FDCWD, tree.path("c/wads/DOOM2.WAD").c_str(), times, 0);
    // DOS stamps hold local time, so the zone is fixed here. Otherwise the two expected values
    // would depend on the host.
    setenv("TZ", "UTC", 1);
    tzset();
    FindRecord record;
    ASSERT_EQ(findFirst("DOOM2.WAD", 0, &record), 0);
    EXPECT_EQ(uint32_t{record.size}, 2u);
    // Years since 1980 are held from bit 9 and months from bit 5: 20 << 9 is 0x2800, 2 << 5 is
    // 0x40 and day 29 is 0x1D, together 0x285D.
    EXPECT_EQ(uint16_t{record.date}, 0x285D);
    // Hours are held from bit 11, minutes from bit 5, and seconds halved: 13 << 11 is 0x6800, 45
    // << 5 is 0x5A0 and 31 / 2 is 15, together 0x6DAF. The odd second is lost.
    EXPECT_EQ(uint16_t{record.time}, 0x6DAF);
    EXPECT_NE(findNext(&record), 0);
    EXPECT_NE(findNext(&record), 0); // a search that ran out stays run out
}

struct PathCase {
    const char* path;
    int result;
    const char* afterwards;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.path)); }

// The parameter comes from WithParamInterface because DosFilesystem is already a testing::Test;
// TestWithParam would bring in that base a second time.
class PathResolution : public DosFilesystem, public testing::WithParamInterface<PathCase> {};

TEST_P(PathResolution, ChangesDirectoryAsDosDoes) {
    EXPECT_EQ(changeDirectory(GetParam().path), GetParam().result) << GetParam().path;
    // Checked after refused changes too: a path that fails must leave the current directory where
    // it was.
    EXPECT_EQ(current(), GetParam().afterwards) << GetParam().path;
}

// Climbing above the root stops at the root and is no error. Host names, aliases, either slash and
// any case are accepted, but the directory is always reported by its DOS name. A file, a missing
// name, an unknown drive and an empty path are refused.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathResolution,
    testing::Values(PathCase{"..", 0, "C:\\"}, PathCase{"\\..\\..", 0, "C:\\"},
                    PathCase{"c:\\wads\\subdir~1", 0, "C:\\WADS\\SUBDIR~1"},
                    PathCase{"Sub Dir", 0, "C:\\WADS\\SUBDIR~1"}, PathCase{"./SUBDIR~1/.", 0, "C:\\WADS\\SUBDIR~1"},
                    PathCase{"C:/wads", 0, "C:\\WADS"}, PathCase{"doom2.wad", -1, "C:\\WADS"},
                    PathCase{"nothere", -1, "C:\\WADS"}, PathCase{"Q:\\", -1, "C:\\WADS"}, PathCase{"", -1, "C:\\WADS"},
                    // A change on another drive does not make that drive current.
                    PathCase{"D:\\GAMES\\DOOM", 0, "C:\\WADS"}),
    NumberedBy<&PathCase::path>{});

TEST_F(DosFilesystem, EveryDriveKeepsItsOwnCurrentDirectory) {
    // Sets the directory of D while C is current. It shows only once the drive is changed.
    ASSERT_EQ(changeDirectory("D:\\GAMES"), 0);
    setDrive('D' - 64);
    EXPECT_EQ(current(), "D:\\GAMES");
    setDrive('Q' - 64); // no such drive: nothing changes
    EXPECT_EQ(current(), "D:\\GAMES");
    // Only capitals work out as drive numbers: 'C' - 64 is 3, but 'c' - 64 is 35.
    setDrive('c' - 64); // a lower-case letter names no drive
    EXPECT_EQ(current(), "D:\\GAMES");
    setDrive('C' - 64);
    EXPECT_EQ(current(), "C:\\WADS");
}

TEST_F(DosFilesystem, CurrentDirectoryIntoABufferThatIsTooSmallGivesNothing) {
    char small[5];
    EXPECT_EQ(currentDirectory(small, sizeof(small)), nullptr);
    // The path has 7 characters and its NUL makes 8, so this buffer fits exactly.
    char enough[8];
    EXPECT_STREQ(currentDirectory(enough, sizeof(enough)), "C:\\WADS");
}

TEST_F(DosFilesystem, OpensFilesByDosOrHostNameButNeverAFifoOrDirectory) {
    DosFile* file = openFile("MYLEVE~1.WAD", "rb");
    ASSERT_NE(file, nullptr);
    char bytes[4] = {};
    // Four records of one byte are asked of a file of three, and the count tells how many came.
    // The fourth byte keeps its zero from the initialiser and so ends the string compared below.
    EXPECT_EQ(readRecords(bytes, 1, 4, file), 3u);
    EXPECT_STREQ(bytes, "zzz");
    closeFile(file);
    DosFile* byHostName = openFile("C:\\WADS\\My Level Pack.wad", "rb");
    EXPECT_NE(byHostName, nullptr);
    closeFile(byHostName);
    // A FIFO without a writer would block a plain open, so this would hang if the kind of file
    // were not looked at. The DOS name and the host name are both tried, as each may be looked up
    // in its own way.
    EXPECT_EQ(openFile("PIPE.WAD", "rb"), nullptr);
    EXPECT_EQ(openFile("pipe.wad", "rb"), nullptr);
    EXPECT_EQ(openFile("DIR.WAD", "rb"), nullptr);
    EXPECT_EQ(openFile("broken.wad", "rb"), nullptr);
}

// A plain name is looked up in the current directory at once; every other
// path goes through the drive and its components. Both name the same file.
TEST_F(DosFilesystem, HostPathOfADosPathByNameOrByPath) {
    const std::string wads = tree.path("c/wads");
    // An alias matches in any case, while DOOM2~1.WAD must lead to the file in small letters and
    // not to its twin. A drive without a backslash, as in C:DOOM2.WAD, is relative to that drive's
    // current directory. What does not exist gives an empty string, but an empty path is the
    // current directory, although changeDirectory refuses it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MYLEVE~1.WAD", wads + "/My Level Pack.wad"}, {"myleve~1.wad", wads + "/My Level Pack.wad"},
        {"My Level Pack.wad", wads + "/My Level Pack.wad"}, {"DOOM2~1.WAD", wads + "/doom2.wad"},
        {"SUBDIR~1", wads + "/Sub Dir"}, {"nothere.wad", ""}, {"", wads}, {".", wads}, {"..", tree.path("c")},
        {"C:\\WADS\\DOOM2.WAD", wads + "/DOOM2.WAD"}, {"SUBDIR~1\\..\\DOOM2.WAD", wads + "/DOOM2.WAD"},
        {"C:DOOM2.WAD", wads + "/DOOM2.WAD"}, {"D:\\GAMES", tree.path("d/games")}, {"Q:DOOM2.WAD", ""},
    };
    for (const auto& [dosPath, hostPath] : cases) EXPECT_EQ(hostPathOfDosPath(dosPath.c_str()), hostPath) << dosPath;
}

// Root reads any file, so the check runs as an ordinary user where it must.
TEST_F(DosFilesystem, UnreadableFileCannotBeOpened) {
    constexpr uid_t NOBODY = 65534;
    chmod(tree.path("c/wads/DOOM2.WAD").c_str(), 0);
    // The ordinary user must be able to pass through the tree's root. Otherwise the readable file
    // could not be opened either, and the check would fail for the wrong reason.
    chmod(tree.root.c_str(), 0755);
    // Giving up root cannot be undone, so it is done in a child. The child leaves by _exit, which
    // runs no destructors, so the tree stays for the parent to remove.
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: after setuid the process may no longer change it. Exit code 2
        // tells a failure to switch users from a failed check, which is 1.
        if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(2);
        DosFile* unreadable = openFile("DOOM2.WAD", "rb");
        DosFile* readable = openFile("MYLEVE~1.WAD", "rb");
        // The second file is the control: it shows that the first is refused for its mode and not
        // because nothing can be opened.
        _exit(unreadable == nullptr && readable != nullptr ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, so a crash counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A directory that cannot be searched (644) or read (000) is no current
// directory; as root both could be, so the check runs as an ordinary user.
TEST_F(DosFilesystem, ADirectoryThatCannotBeSearchedAndListedIsNotEntered) {
    constexpr uid_t NOBODY = 65534;
    tree.makeDirectory("c/wads/closed");
    tree.makeDirectory("c/wads/unsearchable");
    chmod(tree.path("c/wads/closed").c_str(), 0);
    // Mode 644 lets the names be read but, without the execute bit, nothing below be reached. Mode
    // 0 allows neither.
    chmod(tree.path("c/wads/unsearchable").c_str(), 0644);
    chmod(tree.root.c_str(), 0755);
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(2);
        // UNSEAR~1 is the alias of unsearchable: the first six letters and a number.
        bool refused = changeDirectory("CLOSED") != 0 && changeDirectory("UNSEAR~1") != 0;
        bool stayed = current() == "C:\\WADS";
        // The change into an ordinary directory is the control. It comes last because it moves the
        // current directory, which was compared just before.
        _exit(refused && stayed && changeDirectory("SUBDIR~1") == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DosFilesystem, StampsBefore1980AreTakenAs1980) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {157766400, 0}}; // 1975-01-01 UTC
    utimensat(AT_FDCWD, tree.path("c/wads/DOOM2.WAD").c_str(), times, 0);
    FindRecord record;
    ASSERT_EQ(findFirst("DOOM2.WAD", 0, &record), 0);
    // Year 0 of the stamp is 1980, so this is its first of January, at midnight. The year field
    // cannot hold anything earlier.
    EXPECT_EQ(uint16_t{record.date}, (1 << 5) | 1);
    EXPECT_EQ(uint16_t{record.time}, 0);
}

struct LineCase {
    std::string content;
    std::vector<std::string> lines;
};

class TextLines : public testing::TestWithParam<LineCase> {};

TEST_P(TextLines, ReadAsADosTextStream) {
    TempTree tree;
    tree.writeFile("c/T.TXT", GetParam().content);
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    DosFile* file = openFile("T.TXT", "rt");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    // A line longer than the buffer comes in pieces: 254 characters and the NUL fill it, so the
    // line of 300 is read as 254 and then 46 with its line feed.
    char buffer[255];
    while (readLine(buffer, sizeof(buffer), file) != nullptr) lines.push_back(buffer);
    closeFile(file);
    EXPECT_EQ(lines, GetParam().lines);
}

// CR LF and a lone CR both arrive as a line feed, and the byte 1A ends the text even when more
// follows. A last line without a line end is given as it is, and an empty file has no lines.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextLines,
    testing::Values(LineCase{"one\r\ntwo\r\n", {"one\n", "two\n"}}, LineCase{"one\ntwo", {"one\n", "two"}},
                    LineCase{"one\r\n\x1Ahidden\r\n", {"one\n"}}, LineCase{"a\rb\n", {"a\n", "b\n"}},
                    LineCase{std::string(300, 'x') + "\n",
                             {std::string(254, 'x'), std::string(46, 'x') + "\n"}},
                    LineCase{"", {}}));

TEST(BinaryReads, ShortReadReportsTheRecordsThatWereWhole) {
    TempTree tree;
    tree.writeFile("c/B.BIN", std::string(70000, 'b') + "\x01\x02\x03");
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    DosFile* file = openFile("B.BIN", "rb");
    ASSERT_NE(file, nullptr);
    uint8_t record[4];
    // Starts on the last b, so that record[1] is the first of the three bytes after it.
    EXPECT_EQ(seekFile(file, 69999), 0);
    EXPECT_EQ(readRecords(record, 4, 1, file), 1u);
    EXPECT_EQ(record[1], 1);
    EXPECT_EQ(readRecords(record, 2, 1, file), 0u); // one byte left
    // Going past the end is no error by itself; the read that follows finds nothing.
    EXPECT_EQ(seekFile(file, 1000000), 0);
    EXPECT_EQ(readRecords(record, 1, 1, file), 0u);
    closeFile(file);
}

// Reads that go back and forth, short and long, across the read windows'
// blocks and up to the file's end give the file's own bytes.
TEST(BinaryReads, AnyOrderOfReadsGivesTheFilesBytes) {
    TempTree tree;
    std::string bytes(50001, '\0');
    // The multiple of 7 alone would repeat every 256 bytes, and blocks of 4,096 would look alike.
    // The second term sets them apart: byte 0 is 0 and byte 4096 is 16, so data from the wrong
    // block is noticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    tree.writeFile("c/B.BIN", bytes);
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    DosFile* file = openFile("B.BIN", "rb");
    ASSERT_NE(file, nullptr);
    // The order matters. The first reads step backwards and overlap, those at 4095 and 16383 cross
    // a block boundary, and the one at 40960 ends exactly with the file. The reads at 49990, 50000
    // and 50001 run over the end, take the last byte and find nothing.
    const std::pair<uint32_t, size_t> reads[] = {{20000, 8},  {19996, 4},  {19980, 30},  {4095, 2},    {4096, 1},
                                                 {0, 5000},   {16383, 40}, {30000, 17000}, {12, 4},    {49990, 20},
                                                 {50000, 1},  {50001, 1},  {40960, 9041},  {24000, 16}, {23999, 2}};
    for (const auto& [position, length] : reads) {
        std::string got(length, '\0');
        ASSERT_EQ(seekFile(file, position), 0);
        size_t count = readRecords(got.data(), 1, length, file);
        // At 49990 just 11 of the 20 bytes are left, so 11 is the expected count.
        size_t expected = position < bytes.size() ? std::min(length, bytes.size() - position) : 0;
        ASSERT_EQ(count, expected) << position << " " << length;
        // The start is held to the size because substr throws for one beyond it; a start equal to
        // the size gives an empty string.
        EXPECT_EQ(got.substr(0, count), bytes.substr(std::min<size_t>(position, bytes.size()), count)) << position;
    }
    closeFile(file);
}

TEST(DriveMap, WorkingDirectoryOutsideEveryDriveStartsAtTheFirstRoot) {
    TempTree tree;
    tree.makeDirectory("c");
    tree.makeDirectory("elsewhere");
    // Capturing has to begin before the start, which is when the note is written.
    testing::internal::CaptureStderr();
    // The parts after the first drive are malformed on purpose: they must add no drive and not
    // spoil C.
    startDosAt("C=" + tree.path("c") + ";junk;=;Z", tree.path("elsewhere"));
    std::string note = testing::internal::GetCapturedStderr();
    EXPECT_EQ(current(), "C:\\");
    EXPECT_NE(note.find("no mapped drive"), std::string::npos);
}

} // namespace

namespace {

// A skip hands out what as many findNext calls would, whether it starts
// afresh or goes on from where the skip before it ended.
TEST(DosSearchSkip, LandsWhereRepeatedSearchesLand) {
    TempTree tree;
    // A directory whose name fits the pattern. Searched without the directory attribute, it must
    // not be counted by a skip.
    tree.makeDirectory("c/sub.wad");
    // Numbers from 1000 up have four digits each, so the order of names is that of the numbers.
    // Every third file is a .TXT, which leaves 266 of the 400 as .WAD.
    for (int i = 0; i < 400; ++i) tree.writeFile("c/F" + std::to_string(1000 + i) + (i % 3 ? ".WAD" : ".TXT"), "");
    startDosAt("C=" + tree.root, tree.path("c")); // no drive root: "." and ".." are listed
    // Both ways begin with findFirst, which already holds the first match, so a count of 0 stays
    // on it. Running out gives "none" in either case.
    auto nameAfter = [](uint32_t count, bool skipping) {
        FindRecord record;
        if (findFirst("*.WAD", 0, &record) != 0) return std::string("none");
        int status = 0;
        if (skipping) status = skipFound(&record, count);
        for (uint32_t i = 0; !skipping && i < count && status == 0; ++i) status = findNext(&record);
        return status == 0 ? std::string(record.name) : std::string("none");
    };
    // With 266 matches, a count of 265 lands on the last one and 266 is the first to run out. The
    // drop from 322 to 100 asks for a place before the one last reached.
    for (uint32_t count : {0u, 1u, 161u, 200u, 322u, 100u, 265u, 266u, 267u, 1000u})
        EXPECT_EQ(nameAfter(count, true), nameAfter(count, false)) << count;
    // With directories searched, "." and ".." are skipped like any entry.
    FindRecord record;
    ASSERT_EQ(findFirst("*.*", ATTR_DIRECTORY, &record), 0);
    EXPECT_STREQ(record.name, ".");
    ASSERT_EQ(skipFound(&record, 2), 0);
    EXPECT_STREQ(record.name, "F1000.TXT");
    ASSERT_EQ(findFirst("*.WAD", 0, &record), 0);
    ASSERT_EQ(skipFound(&record, 10), 0);
    EXPECT_EQ(findNext(&record), 0); // the search goes on after a skip
    EXPECT_STREQ(record.name, "F1017.WAD"); // the 12th .WAD: 1001, 1002, 1004, ..., 1016, 1017
}

} // namespace

namespace {

// Subdirectories found in one pass, before the directory is listed, have
// the DOS names and the order the whole listing gives them.
TEST(DosSubdirectories, OnePassAgreesWithTheWholeListing) {
    TempTree tree;
    for (const char* directory : {"Subdirectory One", "subdirectory two", "SUBDIR~1", "sub", "Sub.wad", ".hidden dir",
                                  "\xc3\x89migr\xc3\xa9", "zeta", "m a p s"})
        tree.makeDirectory(std::string("c/") + directory);
    // Files take DOS names as well: SUBDIR~2 here and the FIFO SUBDIR~3 below occupy aliases that
    // the long directory names would otherwise get. A pass that looked at directories alone would
    // number them differently.
    for (const char* file : {"SUBDIR~2", "subdirectory zero.txt", "SUB", "Subdirectory", "maps.wad", "m a p s.wad",
                             "\xc3\x89mile.txt", "ZETA"})
        tree.writeFile(std::string("c/") + file, "");
    mkfifo(tree.path("c/SUBDIR~3").c_str(), 0644);
    ASSERT_EQ(symlink(tree.path("c/zeta").c_str(), tree.path("c/linked dir").c_str()), 0);
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    utimensat(AT_FDCWD, tree.path("c").c_str(), nullptr, 0);
    // Were a listing kept already, the first call would be answered from it, and the comparison
    // would set the listing against itself.
    ASSERT_EQ(keptHostListing(tree.path("c")), nullptr); // nothing kept: the one-pass search
    std::vector<std::string> onePass = subdirectoryNames();
    // Called for its effect and not for its names: it leaves the kept listing that the second call
    // uses, as the assertion further down confirms.
    listedFileNames("*.*"); // the whole listing, kept
    std::vector<std::string> listed = subdirectoryNames();
    EXPECT_EQ(onePass, listed);
    ASSERT_NE(keptHostListing(tree.path("c")), nullptr);
    // Nine directories are made, one of them hidden, and the link to zeta counts as a subdirectory
    // too: 9 - 1 + 1.
    EXPECT_EQ(listed.size(), 9u); // all but the hidden one
}

// A zip rewritten in place leaves its directory's time as it was: a
// report or the index lists its entries anew, never the kept old ones.
TEST(ListingOfArchives, AZipRewrittenInPlaceIsListedAnewInAReport) {
    TempTree tree;
    // A complete WAD header without lumps: the signature, a count of 0, and a directory offset of
    // 12, right behind the header.
    std::vector<uint8_t> wad = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0};
    tree.writeFile("c/pack.zip", buildZip({{"old.wad", wad}}));
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    auto entriesOf = [&] {
        std::vector<std::string> names;
        for (const DirEntryInfo& entry : listHostDirectory(tree.path("c"))->entries) names.push_back(entry.hostName);
        return names;
    };
    // An archive is followed by its entries, whose names start with the archive's own. They keep
    // the order of the zip: below, new.wad stands before more.wad.
    EXPECT_EQ(entriesOf(), (std::vector<std::string>{"pack.zip", "pack.zip/old.wad"}));
    struct stat before;
    ASSERT_EQ(stat(tree.path("c").c_str(), &before), 0);
    tree.writeFile("c/pack.zip", buildZip({{"new.wad", wad}, {"more.wad", wad}}));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // Puts back the times noted before the rewrite, so the directory's stamp cannot give the
    // change away, whatever writing the file did to it.
    ASSERT_EQ(utimensat(AT_FDCWD, tree.path("c").c_str(), times, 0), 0);
    trustListings(true);
    EXPECT_EQ(entriesOf(), (std::vector<std::string>{"pack.zip", "pack.zip/new.wad", "pack.zip/more.wad"}));
    // A failed expectation above does not leave the test, so the setting is turned off for the
    // tests after it in either case.
    trustListings(false);
}

// A host path names its directories exactly: of DOOM and doom, the start
// in doom/sub is in doom, whose DOS name is the alias.
TEST(HostPathStart, EntersTheDirectoryOfTheExactHostName) {
    TempTree tree;
    // The name in capitals is a valid DOS name and keeps it, so doom becomes DOOM~1. Matching the
    // start path without regard to case could end up in DOOM, which has no sub.
    tree.makeDirectory("c/DOOM");
    tree.makeDirectory("c/doom/sub");
    startDosAt("C=" + tree.path("c"), tree.path("c/doom/sub"));
    EXPECT_EQ(hostPathOfCurrentDirectory(), tree.path("c/doom/sub"));
    EXPECT_EQ(current(), "C:\\DOOM~1\\SUB");
}

} // namespace
