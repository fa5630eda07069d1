// The store of what was played: a real SQLite file in a test's tree.
#include "store/play_store.h"
#include "temp_tree.h"
#include "zip_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every test gets a fixture object of its own, and with it its own tree and database path, so no
// test finds plays that another one stored.
class Store : public testing::Test {
  protected:
    TempTree tree;
    std::string path;
    void SetUp() override {
        path = tree.path("state/kerdal.sqlite");
        // openPlayStore takes no path and finds its place through this variable, so it has to be
        // set before a test opens its first store.
        setenv("KERDAL_STATE", path.c_str(), 1);
    }
    // An empty value turns the store off, so code that runs after the test cannot open a database
    // in a tree that is gone.
    void TearDown() override { setenv("KERDAL_STATE", "", 1); }
};

// Size 100 and time 5 are the same for every play made here, so two plays count as the same file
// exactly when their paths are equal.
PlayRecord play(const std::string& file, int64_t at, bool failed = false) {
    return PlayRecord{{file, 100, 5}, at, "dsda-doom", "MAP01", failed};
}

TEST_F(Store, KeepsThePlaysNewestFirstEachFileOnce) {
    {
        // The inner block ends this store's life before the next one opens, so what is checked
        // below has to come from the file on disk.
        PlayStore store = openPlayStore();
        ASSERT_NE(store.database, nullptr) << store.note;
        recordPlay(store, play("/w/a.wad", 1000));
        recordPlay(store, play("/w/b.wad", 2000, true));
        recordPlay(store, play("/w/a.wad", 3000));
    }
    // The mask keeps the nine permission bits; what is left must be 0600, so no other user of the
    // machine can read what was played.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A new run reads what the last one wrote.
    PlayStore store = openPlayStore();
    std::vector<PlayRecord> recent = recentPlays(store);
    // Three plays of two files give two rows: a.wad's play at 3000 takes the place of its play at
    // 1000 and puts it ahead of b.wad at 2000.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].file.hostPath, "/w/a.wad");
    EXPECT_EQ(recent[0].playedAt, 3000);
    EXPECT_EQ(recent[1].file.hostPath, "/w/b.wad");
    EXPECT_TRUE(recent[1].failed);
    EXPECT_EQ(recent[1].port, "dsda-doom");
    EXPECT_EQ(lastPlayOf(store, {"/w/a.wad", 100, 5}), 3000);
    // The same path with another size or time is another file.
    EXPECT_EQ(lastPlayOf(store, {"/w/a.wad", 101, 5}), 0);
}

// The total is 9 for each level, so a finish with 9 kills is a full count and the tests vary only
// the figures they check.
FinishedLevel finished(const char* level, int64_t centiseconds, int64_t kills, bool secret = false) {
    FinishedLevel done;
    done.level = level;
    done.centiseconds = centiseconds;
    done.kills = kills;
    done.killsTotal = 9;
    done.secretExit = secret;
    return done;
}

TEST_F(Store, KeepsTheBestOfEveryFinishPerFileAndMergesTheIwads) {
    const StoredFile file{"/w/a.wad", 100, 5};
    {
        PlayStore store = openPlayStore();
        ASSERT_NE(store.database, nullptr) << store.note;
        recordFinishedLevels(store, {file, "doom2.wad", "woof", 3, 1000, {finished("MAP01", 2760, 5), finished("MAP02", 900, 9)}});
        // MAP01 comes twice in one record, and each entry counts as a finish: one here before, two
        // now, so 3. The entry of unknown time must count without becoming the best time.
        recordFinishedLevels(store, {file, "doom2.wad", "dsda-doom", 4, 2000,
                                     {finished("MAP01", 3100, 9, true), finished("MAP01", UNKNOWN_FIGURE, 2)}});
        recordFinishedLevels(store, {file, "freedoom2.wad", "crispy-doom", 0, 3000, {finished("MAP02", 700, 1)}});
        // The same size and time under another path: MAP03 must not turn up in the progress of
        // a.wad.
        recordFinishedLevels(store, {{"/w/b.wad", 100, 5}, "doom2.wad", "woof", 3, 1000, {finished("MAP03", 1, 1)}});
    }
    PlayStore store = openPlayStore();
    std::vector<LevelProgress> progress = progressOf(store, file);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].level, "MAP01");
    EXPECT_EQ(progress[0].finished, 3);
    EXPECT_EQ(progress[0].bestCentiseconds, 2760) << "the best time, however slow the later finishes";
    // Each best is taken by itself: the time 2760 comes from the first finish, the 9 kills from
    // the slower one of 3100.
    EXPECT_EQ(progress[0].bestKills, 9);
    EXPECT_TRUE(progress[0].secretExit);
    // Skill and port are those of the later record, made at 2000, though the best time was set at
    // skill 3 with woof.
    EXPECT_EQ(progress[0].skill, 4);
    EXPECT_EQ(progress[0].port, "dsda-doom");
    EXPECT_EQ(progress[1].level, "MAP02");
    EXPECT_EQ(progress[1].bestCentiseconds, 700) << "best over both IWADs";
    EXPECT_EQ(progress[1].iwad, "freedoom2.wad");
    EXPECT_EQ(progress[1].lastFinishedAt, 3000);
    EXPECT_TRUE(progressOf(store, {"/w/a.wad", 101, 5}).empty()) << "a changed file starts afresh";
    EXPECT_EQ(storedSetAt({"/w/a.wad"}).hostPath, "/w/a.wad") << "a set of one is the file";
    // The paths are joined by a newline in the order given, so the set has a key that differs from
    // that of either file.
    EXPECT_EQ(storedSetAt({"/w/b.wad", "/w/a.wad"}).hostPath, "/w/b.wad\n/w/a.wad");
    EXPECT_TRUE(progressOf(store, storedSetAt({"/w/b.wad", "/w/a.wad"})).empty()) << "a set has its own";
}

TEST_F(Store, AnEntryOfAnArchiveIsKnownByItsOwnSizeAndCrc) {
    // Both entries are 64 bytes long, so size cannot tell them apart and only the CRC can.
    const std::vector<uint8_t> first(64, 'a'), second(64, 'b');
    auto writeArchive = [&](const std::vector<ZipMember>& members) { tree.writeFile("d/x.zip", buildZip(members)); };
    writeArchive({{"a/x.wad", first}, {"b/x.wad", second}});
    PlayStore store = openPlayStore();
    ASSERT_NE(store.database, nullptr) << store.note;
    // The identity is worked out anew from the archive at each call below, so every check sees the
    // archive as last written.
    recordPlay(store, {storedFileAt(tree.path("d/x.zip/a/x.wad")), 1000, "woof", "MAP01", false});
    EXPECT_EQ(lastPlayOf(store, storedFileAt(tree.path("d/x.zip/a/x.wad"))), 1000);
    EXPECT_EQ(lastPlayOf(store, storedFileAt(tree.path("d/x.zip/b/x.wad"))), 0);
    // The archive rewritten around the same entry still knows it...
    writeArchive({{"readme.txt", {'h', 'i'}}, {"a/x.wad", first}});
    // The archive's size and the entry's position in it have both changed; neither may be part of
    // the entry's identity.
    EXPECT_EQ(lastPlayOf(store, storedFileAt(tree.path("d/x.zip/a/x.wad"))), 1000);
    // ...and an entry of that name with other bytes is another file.
    writeArchive({{"a/x.wad", second}});
    EXPECT_EQ(lastPlayOf(store, storedFileAt(tree.path("d/x.zip/a/x.wad"))), 0);
}

TEST_F(Store, TwoKerdalsAtOnceBothWrite) {
    // Both stores are open before either writes, so each must find the other's row by reading the
    // database again, not from what it saw on opening.
    PlayStore first = openPlayStore();
    PlayStore second = openPlayStore();
    ASSERT_NE(first.database, nullptr);
    ASSERT_NE(second.database, nullptr);
    recordPlay(first, play("/w/a.wad", 1000));
    recordPlay(second, play("/w/b.wad", 2000));
    EXPECT_EQ(recentPlays(first).size(), 2u);
    EXPECT_EQ(recentPlays(second).size(), 2u);
}

// Two processes write at once: WAL and the busy timeout let both through.
TEST_F(Store, TwoProcessesAtOnceBothWrite) {
    constexpr int PLAYS = 50;
    pid_t child = fork();
    if (child == 0) {
        // The child opens its store after the fork, since an SQLite connection must not be carried
        // across one.
        PlayStore store = openPlayStore();
        for (int i = 0; i < PLAYS; ++i) recordPlay(store, play("/w/child" + std::to_string(i) + ".wad", i));
        // _exit skips destructors and exit handlers, so the child neither removes the tree the
        // parent still uses nor goes on to run the remaining tests. Its status tells only whether
        // the store opened; the count at the end proves the writes.
        _exit(store.database != nullptr ? 0 : 1);
    }
    PlayStore store = openPlayStore();
    for (int i = 0; i < PLAYS; ++i) recordPlay(store, play("/w/parent" + std::to_string(i) + ".wad", i));
    int status = 0;
    // Waiting for the child first makes sure that all its writes are done before the rows are
    // counted.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // No path is used twice, so 50 plays from each process must give 100 rows; the limit of 1000
    // leaves room for them all.
    EXPECT_EQ(recentPlays(store, 1000).size(), static_cast<size_t>(2 * PLAYS));
}

TEST_F(Store, ADamagedFileIsMovedAsideAndANewStoreMade) {
    // A page of plain letters lacks the header that every SQLite database begins with.
    tree.writeFile("state/kerdal.sqlite", std::string(4096, 'x'));
    PlayStore store = openPlayStore();
    ASSERT_NE(store.database, nullptr);
    EXPECT_EQ(store.note, path + " could not be read; it is kept as " + path + ".damaged and a new one was made");
    // The full 4096 bytes show that the damaged file itself was kept, not an empty one in its
    // place.
    EXPECT_EQ(fs::file_size(path + ".damaged"), 4096u);
    recordPlay(store, play("/w/a.wad", 1000));
    EXPECT_EQ(recentPlays(store).size(), 1u);
}

TEST_F(Store, AnEmptyPlaceRemembersNothingAndAnUnusableOneSaysSo) {
    setenv("KERDAL_STATE", "", 1);
    PlayStore off = openPlayStore();
    EXPECT_EQ(off.database, nullptr);
    EXPECT_EQ(off.note, "");
    recordPlay(off, play("/w/a.wad", 1000)); // nothing fails for want of a store
    EXPECT_TRUE(recentPlays(off).empty());
    // A regular file stands where a directory is needed, so the database cannot be created below
    // it, whatever rights the user has.
    tree.writeFile("file", "");
    setenv("KERDAL_STATE", tree.path("file/kerdal.sqlite").c_str(), 1);
    PlayStore blocked = openPlayStore();
    EXPECT_EQ(blocked.database, nullptr);
    EXPECT_NE(blocked.note.find("is not remembered"), std::string::npos) << blocked.note;
}

// Parts of a unit are dropped, not rounded: 3599 seconds are 59 minutes, and 400 days are 1 year.
// A play dated 5 seconds ahead of the clock counts as just now.
TEST(TimeAgo, SaysHowLongAgoInTheLargestWholeUnit) {
    struct Case {
        int64_t seconds;
        const char* said;
    } cases[] = {{0, "just now"},           {59, "just now"},        {60, "1 minute ago"}, {3599, "59 minutes ago"},
                 {7200, "2 hours ago"},     {86400, "1 day ago"},    {2 * 86400, "2 days ago"},
                 {14 * 86400, "2 weeks ago"}, {400 * 86400, "1 year ago"}, {-5, "just now"}};
    for (const Case& c : cases) EXPECT_EQ(timeAgo(1000000, 1000000 + c.seconds), c.said) << c.seconds;
}

} // namespace
