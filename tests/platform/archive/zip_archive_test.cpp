// Zip archives read in place: stored and deflated entries, and every kind
// of hostile archive refused with its reason, quickly and without writing.
#include "platform/archive/archive_cache.h"
#include "platform/archive/zip_archive.h"
#include "temp_tree.h"
#include "zip_fixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Binary mode hands the bytes over unchanged. A path that cannot be opened gives an empty string,
// so a missing file shows up as a failed comparison in the caller.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the characters without a terminating NUL, so "PWAD" becomes the 4 bytes that the listing
// test expects as the entry's size.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Writes the archive into the tree and reads one entry back by path. The static serial gives each
// archive of this process a new file name (a1.zip, a2.zip), so no two reads share one. It is
// raised where the path is built and only reused for the write, so the two lines must keep their
// order.
Result<std::shared_ptr<const std::string>> readEntry(const TempTree& tree, const std::vector<uint8_t>& zip, const std::string& entry) {
    static int serial = 0;
    std::string path = tree.path("a" + std::to_string(++serial) + ".zip");
    tree.writeFile("a" + std::to_string(serial) + ".zip", zip);
    return readArchiveEntry(path, entry);
}

TEST(ZipArchive, StoredAndDeflatedEntriesReadBackWhole) {
    TempTree tree;
    std::string text(100000, 'x');
    // Every seventh byte becomes a letter. As 7 and 26 have no common factor, all 26 letters turn
    // up (a, h, o, v, c and so on) and the pattern repeats after 182 bytes: it deflates well
    // without being one single run.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
    // The third field of a fixture entry chooses how it is held, false for stored and true for
    // deflated. Both ways must give back the same 100,000 bytes.
    for (bool deflated : {false, true}) {
        Result<std::shared_ptr<const std::string>> read =
            readEntry(tree, buildZip({{"pack/inner.wad", bytesOf(text), deflated}}), "pack/inner.wad");
        ASSERT_TRUE(read.ok()) << read.failure;
        // The first star opens the Result and the second the shared pointer inside it, which is
        // why the line before asserts instead of merely expecting.
        EXPECT_EQ(**read, text);
    }
}

// The map WADs of a pk3 are read on each highlight of it: three are kept
// at once, and read again they are the bytes already inflated.
TEST(ZipArchive, TheEntriesReadLastAreKept) {
    TempTree tree;
    tree.writeFile("k.pk3", buildZip({{"maps/map01.wad", bytesOf("PWAD one")}, {"maps/map02.wad", bytesOf("PWAD two")},
                                      {"maps/map03.wad", bytesOf("PWAD three")}}));
    // Holding these pointers keeps the first strings alive to the end of the test. No later string
    // can then be placed at a freed address, without which the comparison of addresses after the
    // forgetting would prove nothing.
    std::vector<std::shared_ptr<const std::string>> first;
    for (const char* name : {"maps/map01.wad", "maps/map02.wad", "maps/map03.wad"})
        first.push_back(*readArchiveEntry(tree.path("k.pk3"), name));
    // The second round compares addresses, not contents, as an entry inflated again would have
    // equal bytes too. It goes in the order of the first round, so a store that held just the last
    // two entries would already have dropped map01 here.
    size_t index = 0;
    for (const char* name : {"maps/map01.wad", "maps/map02.wad", "maps/map03.wad"})
        EXPECT_EQ(readArchiveEntry(tree.path("k.pk3"), name)->get(), first[index++].get()) << name;
    forgetArchiveEntries();
    // With the kept entries forgotten, the same name must give a newly made string. The old one
    // still lives in first[0], so the two addresses have to differ.
    EXPECT_NE(readArchiveEntry(tree.path("k.pk3"), "maps/map01.wad")->get(), first[0].get());
}

TEST(ZipArchive, ListsEveryEntryWithItsSizeAndKind) {
    TempTree tree;
    // A zip marks a folder by an entry whose name ends in a slash, here without data. It is listed
    // like the others, in the archive's own order, but not as a plain file.
    tree.writeFile("l.zip", buildZip({{"a.wad", bytesOf("PWAD")}, {"docs/", {}}, {"docs/a.txt", bytesOf("hello")}}));
    Result<std::vector<ArchiveEntry>> entries = listArchive(tree.path("l.zip"));
    ASSERT_TRUE(entries.ok());
    // Asserted, because the lines below index three entries.
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, "a.wad");
    EXPECT_EQ((*entries)[0].size, 4u);
    EXPECT_FALSE((*entries)[1].plainFile);
    EXPECT_EQ((*entries)[2].name, "docs/a.txt");
}

// Each fixture is an archive of one entry, rewritten where its fault lies.
TEST(ZipArchive, HostileArchivesAreRefusedWithTheirReason) {
    TempTree tree;
    std::vector<uint8_t> wad = bytesOf("PWAD" + std::string(4000, 'w'));
    std::vector<uint8_t> plain = buildZip({{"a.wad", wad}});
    // The offsets are taken once from the sound archive. They hold for each rewritten copy because
    // the rewrites change bytes where they stand and move none. The truncated case instead drops
    // the last 30 bytes, where a zip has the end record that leads to its central directory.
    ZipLayout layout = zipLayoutOf(plain);
    // Works on a fresh copy each time, so that each archive has its one fault and none from the
    // case before.
    auto rewritten = [&](auto rewrite) {
        std::vector<uint8_t> zip = plain;
        rewrite(zip);
        return zip;
    };
    // The reason is searched for within the failure text, so a short one such as "CRC" leaves the
    // rest of the wording open. For the ratio case, 8 MiB of zeros are used because deflate
    // reaches at most about 1,032 to 1: a short run would not get past 1,000, as the fixed cost of
    // the stream weighs more there.
    struct Case {
        const char* what;
        std::vector<uint8_t> zip;
        const char* reason;
    } cases[] = {
        {"stated past 512 MiB", rewritten([&](std::vector<uint8_t>& zip) {
             // The uncompressed size stands at offset 22 of a local header and at 24 of a central
             // one. Both are set to 600 MiB, so the two headers agree and the size itself is what
             // gets the entry refused.
             putZipLong(zip, layout.localHeader + 22, 600u << 20);
             putZipLong(zip, layout.centralHeader + 24, 600u << 20);
         }), "the entry inflates past 512 MiB"},
        {"inflation past 1,000", buildZip({{"a.wad", std::vector<uint8_t>(8u << 20, 0)}}),
         "the entry inflates past 1,000 times its stored size"},
        {"encrypted", rewritten([&](std::vector<uint8_t>& zip) {
             // Bit 0 of the general flags marks an encrypted entry. It is OR-ed in to leave the
             // other flags as they are, again in both headers.
             zip[layout.localHeader + 6] |= 1;
             zip[layout.centralHeader + 8] |= 1;
         }), "the entry is encrypted"},
        {"bad CRC", rewritten([&](std::vector<uint8_t>& zip) {
             // Both headers state the same wrong checksum while the data stay whole, so the fault
             // can be seen only by comparing the sum of the inflated bytes.
             putZipLong(zip, layout.localHeader + 14, 0x12345678);
             putZipLong(zip, layout.centralHeader + 16, 0x12345678);
         }), "CRC"},
        {"truncated", std::vector<uint8_t>(plain.begin(), plain.end() - 30), "not a zip archive that can be read"},
        {"central directory outside", rewritten([&](std::vector<uint8_t>& zip) { putZipLong(zip, layout.endRecord + 16, 0x7FFFFFF0); }),
         "not a zip archive that can be read"},
        {"entry longer than stated", rewritten([&](std::vector<uint8_t>& zip) {
             // The headers promise 100 bytes while the data inflate to 4,004. Only the words "the
             // entry" are asked for, so the test does not fix which check refuses it.
             putZipLong(zip, layout.localHeader + 22, 100);
             putZipLong(zip, layout.centralHeader + 24, 100);
         }), "the entry"},
    };
    for (const Case& c : cases) {
        Result<std::shared_ptr<const std::string>> read = readEntry(tree, c.zip, "a.wad");
        // Expected rather than asserted, so one case that goes wrong does not hide those after it.
        // The name of the case tells which it was.
        EXPECT_FALSE(read.ok()) << c.what;
        EXPECT_NE(read.failure.find(c.reason), std::string::npos) << c.what << ": " << read.failure;
    }
}

TEST(ZipArchive, AFifoOrADeviceNamedZipIsNeverRead) {
    TempTree tree;
    // Opening a FIFO to read waits until someone opens it to write. No one does here, so code that
    // opened the path before looking at its kind would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(tree.path("f.zip").c_str(), 0600), 0);
    EXPECT_EQ(listArchive(tree.path("f.zip")).failure, "not a regular file");
    // The link has a zip's name, but the device behind it never comes to an end: reading it whole
    // would not finish.
    std::filesystem::create_symlink("/dev/zero", tree.path("z.zip"));
    EXPECT_EQ(listArchive(tree.path("z.zip")).failure, "not a regular file");
    std::string archive, entry;
    // The split refuses the FIFO as well, so a path into it never yields an archive to read.
    EXPECT_FALSE(splitArchiveEntryPath(tree.path("f.zip/a.wad"), archive, entry));
}

TEST(ZipArchive, AnEntryPathSplitsAtTheArchiveThatIsARegularFile) {
    TempTree tree;
    tree.writeFile("d/x.zip", buildZip({{"pack/in.wad", bytesOf("PWAD")}}));
    // A directory may bear a zip's name too. A path through it is an ordinary host path, so the
    // split below has to return false.
    tree.makeDirectory("d/dir.zip");
    std::string archive, entry;
    ASSERT_TRUE(splitArchiveEntryPath(tree.path("d/x.zip/pack/in.wad"), archive, entry));
    EXPECT_EQ(archive, tree.path("d/x.zip"));
    EXPECT_EQ(entry, "pack/in.wad");
    EXPECT_FALSE(splitArchiveEntryPath(tree.path("d/dir.zip/in.wad"), archive, entry));
    // The archive's own path has nothing after the zip, so there is no entry to split off.
    EXPECT_FALSE(splitArchiveEntryPath(tree.path("d/x.zip"), archive, entry));
}

// Gives each test a cache of its own inside its temporary tree, by way of XDG_CACHE_HOME, so the
// tests neither see nor fill the user's cache.
class ArchiveCache : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override { setenv("XDG_CACHE_HOME", tree.path("cache").c_str(), 1); }
    // /dev/null is no directory, so nothing can be created below this path. A later test that sets
    // no cache of its own fails to unpack rather than writing somewhere real.
    void TearDown() override { setenv("XDG_CACHE_HOME", "/dev/null/kerdal-test-cache", 1); }
};

// Only the entry's own name is used: ../, absolute names and folders stay
// inside the archive's directory of the cache.
TEST_F(ArchiveCache, AnEntryIsUnpackedByItsOwnNameIntoAPrivateDirectory) {
    tree.writeFile("d/x.zip", buildZip({{"../../evil.wad", bytesOf("PWAD1")}, {"/abs/top.wad", bytesOf("PWAD2")}}));
    for (const char* entry : {"../../evil.wad", "/abs/top.wad"}) {
        // The entry is appended by hand so that its name stays as stored: the second path reads
        // x.zip//abs/top.wad, with the leading slash of the entry kept.
        Result<std::string> unpacked = unpackArchiveEntry(tree.path("d/x.zip/") + entry);
        ASSERT_TRUE(unpacked.ok()) << unpacked.failure;
        // An unpacked file lies exactly two levels below the archives directory: one directory,
        // then the file. A name that climbed out or brought its folders along would have another
        // grandparent.
        EXPECT_EQ(std::filesystem::path(*unpacked).parent_path().parent_path(), tree.path("cache/kerdal/archives"));
    }
    struct stat status;
    ASSERT_EQ(stat(std::filesystem::path(unpackedPathOf(tree.path("d/x.zip/../../evil.wad"))).parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(tree.path("evil.wad")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("d/evil.wad")));
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path("cache")))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u); // no temporary file is left
}

// Sparse files stand for large ones: the oldest archive goes first.
TEST_F(ArchiveCache, ThePassingOfTwoGibibytesRemovesTheOldestArchivesFirst) {
    std::string archives = tree.path("cache/kerdal/archives");
    for (const char* name : {"old.zip-1-1", "new.zip-1-2"}) {
        std::filesystem::create_directories(archives + "/" + name);
        std::string file = archives + "/" + name + "/big.wad";
        // The file is made empty and then lengthened by truncate, which adds a hole instead of
        // data, so 1,000 MiB take up next to no disk.
        tree.writeFile(std::string("cache/kerdal/archives/") + name + "/big.wad", std::string());
        ASSERT_EQ(truncate(file.c_str(), 1000ll << 20), 0);
    }
    struct timespec times[2] = {{1000, 0}, {1000, 0}};
    // Dates the directory to 1970. This has to come after the file is made in it, since creating a
    // file renews the time of its directory.
    utimensat(AT_FDCWD, (archives + "/old.zip-1-1").c_str(), times, 0);
    tree.writeFile("d/x.zip", buildZip({{"w.wad", std::vector<uint8_t>(100u << 10, 1), false}}));
    // 1000 + 1000 MiB and the new entry still fit; one more large archive would not.
    ASSERT_TRUE(unpackArchiveEntry(tree.path("d/x.zip/w.wad")).ok());
    EXPECT_TRUE(std::filesystem::exists(archives + "/old.zip-1-1"));
    // Now 1,100 + 1,000 MiB are over the 2,048 allowed, while without the old archive about 1,100
    // remain. One removal is therefore enough, and new.zip must survive it.
    ASSERT_EQ(truncate((archives + "/new.zip-1-2/big.wad").c_str(), 1100ll << 20), 0);
    tree.writeFile("d/y.zip", buildZip({{"v.wad", std::vector<uint8_t>(100u << 10, 2), false}}));
    // Unpacking an entry not yet in the cache is what sets off the removal; lengthening the file
    // above did nothing by itself.
    ASSERT_TRUE(unpackArchiveEntry(tree.path("d/y.zip/v.wad")).ok());
    EXPECT_FALSE(std::filesystem::exists(archives + "/old.zip-1-1"));
    EXPECT_TRUE(std::filesystem::exists(archives + "/new.zip-1-2"));
}

// Two entries of one name and size, in two folders of one archive, are
// two files of the cache: each start is given its own.
TEST_F(ArchiveCache, EntriesOfOneNameAndSizeAreUnpackedApart) {
    tree.writeFile("d/a.zip", buildZip({{"a/x.wad", bytesOf("PWAD-A")}, {"b/x.wad", bytesOf("PWAD-B")}}));
    tree.writeFile("e/a.zip", buildZip({{"a/x.wad", bytesOf("PWAD-C")}}));
    std::vector<std::string> paths;
    // The third path differs in the archive's folder alone: archive name, entry path and size
    // equal those of the first.
    for (const char* entry : {"d/a.zip/a/x.wad", "d/a.zip/b/x.wad", "e/a.zip/a/x.wad"}) {
        Result<std::string> unpacked = unpackArchiveEntry(tree.path(entry));
        ASSERT_TRUE(unpacked.ok()) << unpacked.failure;
        EXPECT_EQ(*unpacked, unpackedPathOf(tree.path(entry)));
        EXPECT_EQ(std::filesystem::path(*unpacked).filename(), "x.wad");
        paths.push_back(*unpacked);
    }
    // The contents are read after all three are unpacked, so an entry written over an earlier one
    // would show here.
    EXPECT_EQ(readWholeFile(paths[0]), "PWAD-A");
    EXPECT_EQ(readWholeFile(paths[1]), "PWAD-B");
    EXPECT_EQ(readWholeFile(paths[2]), "PWAD-C");
    // Unpacked again, each is reused as it is.
    EXPECT_EQ(*unpackArchiveEntry(tree.path("d/a.zip/a/x.wad")), paths[0]);
    EXPECT_EQ(readWholeFile(paths[0]), "PWAD-A");
}

// A link planted where the entry's directory goes is not followed, and a
// file planted beside the target is never opened.
TEST_F(ArchiveCache, PlantedLinksAndFilesAreNeverWrittenThrough) {
    tree.writeFile("d/x.zip", buildZip({{"x.wad", bytesOf("PWAD")}}));
    std::string target = unpackedPathOf(tree.path("d/x.zip/x.wad"));
    // Makes the directories above the entry's own but not that one, so that the link can take its
    // place.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path().parent_path());
    tree.makeDirectory("elsewhere");
    // The link leads to a real, empty directory. Following it would succeed, and the file left
    // there would be noticed below.
    std::filesystem::create_directory_symlink(tree.path("elsewhere"), std::filesystem::path(target).parent_path());
    Result<std::string> refused = unpackArchiveEntry(tree.path("d/x.zip/x.wad"));
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.failure.find("is not a directory of its own"), std::string::npos) << refused.failure;
    EXPECT_TRUE(std::filesystem::is_empty(tree.path("elsewhere")));
    // Removes the link itself and not what it points to, which frees the name for a real
    // directory.
    std::filesystem::remove(std::filesystem::path(target).parent_path());
    // The temporary names of before, hard-linked to a file of the user's.
    tree.writeFile("mine.txt", "mine");
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    // A hard link is a second name of the same file, so opening this one for writing would change
    // mine.txt. The unpacking must succeed although the name is taken.
    std::filesystem::create_hard_link(tree.path("mine.txt"), target + ".part");
    ASSERT_TRUE(unpackArchiveEntry(tree.path("d/x.zip/x.wad")).ok());
    EXPECT_EQ(readWholeFile(tree.path("mine.txt")), "mine");
    EXPECT_EQ(readWholeFile(target), "PWAD");
}

// Names as DOS and Windows zip tools store them (CP437 bytes, not UTF-8)
// and names too long for the host are read and unpacked all the same.
TEST_F(ArchiveCache, NamesThatAreNoUtf8OrTooLongAreReadAndUnpacked) {
    // The byte 82 is é in code page 437, but in UTF-8 it is a continuation byte with nothing to
    // continue.
    std::string cp437 = "caf\x82.wad";
    // 251 + 4 = 255 bytes, the longest file name common host filesystems take, so even a short
    // suffix would be too much.
    std::string longEntry = std::string(251, 'e') + ".wad";
    // At 239 bytes the name is allowed by itself, but leaves just 16 for whatever the cache adds
    // to it.
    std::string longArchive = std::string(235, 'a') + ".zip";
    tree.writeFile("d/x.zip", buildZip({{cp437, bytesOf("PWAD-1")}, {"deep/" + longEntry, bytesOf("PWAD-2")}}));
    tree.writeFile("d/" + longArchive, buildZip({{"y.wad", bytesOf("PWAD-3")}}));
    EXPECT_TRUE(readArchiveEntry(tree.path("d/x.zip"), cp437).ok());
    for (const std::string& entry : {"d/x.zip/" + cp437, "d/x.zip/deep/" + longEntry, "d/" + longArchive + "/y.wad"}) {
        Result<std::string> unpacked = unpackArchiveEntry(tree.path(entry));
        ASSERT_TRUE(unpacked.ok()) << unpacked.failure;
        // However the name is shortened, it must fit the host and still end in .wad.
        EXPECT_LE(std::filesystem::path(*unpacked).filename().string().size(), 255u);
        EXPECT_EQ(std::filesystem::path(*unpacked).extension(), ".wad");
    }
}

} // namespace
