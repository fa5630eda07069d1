// The index of a collection: a real SQLite file in the test's tree, the
// walk below the folders given, and the search over what it holds.
#include "collection/collection_indexing.h"
#include "report/wad_report.h"
#include "temp_tree.h"
#include "zip_fixture.h"
#include "wad_writer/wad_writer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> asBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class Collection : public testing::Test {
  protected:
    TempTree tree;
    void SetUp() override {
        setenv("KERDAL_INDEX", tree.path("cache/index.sqlite").c_str(), 1);
        std::vector<WadLump> one = levelLumps("MAP01", {{1}});
        one.push_back({"UMAPINFO", asBytes("map MAP01 { levelname = \"Blue Sky Hangar\" }")});
        tree.writeFile("d/a/ONE.WAD", buildWad(one));
        tree.writeFile("d/b/c/two.wad", buildWad(levelLumps("MAP02", {{1}})));
        tree.writeFile("d/b/c/two.txt", "Title : Red Rock\nAuthor : Ann Smith\n");
        tree.writeFile("d/notes.txt", "no WAD");
        fs::create_directory_symlink(tree.path("d"), tree.path("d/b/loop"));
        fs::create_directory_symlink("/usr/share/games/doom", tree.path("d/b/elsewhere"));
    }
    void TearDown() override { setenv("KERDAL_INDEX", "", 1); }
    IndexSummary index() {
        CollectionIndex opened = openCollectionIndex();
        return indexCollection(opened, {tree.path("d")}, false);
    }
    std::vector<std::string> namesFound(const std::string& words) {
        CollectionIndex opened = openCollectionIndex();
        std::vector<std::string> names;
        for (const IndexedFile& file : searchIndex(opened, words)) names.push_back(file.name);
        return names;
    }
};

TEST_F(Collection, IndexesTheWadsBelowTheFoldersAndFindsThemByTheirWords) {
    IndexSummary first = index();
    EXPECT_EQ(first.files, 2u) << "links are not followed, loops never walked";
    EXPECT_EQ(first.added, 2u);
    EXPECT_EQ(namesFound("sky"), (std::vector<std::string>{"ONE.WAD"})) << "a level's name";
    EXPECT_EQ(namesFound("red ro"), (std::vector<std::string>{"two.wad"})) << "every word, each from its start";
    EXPECT_EQ(namesFound("author:ann"), (std::vector<std::string>{"two.wad"}));
    EXPECT_TRUE(namesFound("author:sky").empty()) << "narrowed to the author";
    EXPECT_EQ(namesFound("level:map0").size(), 2u);
    EXPECT_EQ(namesFound("ONE"), (std::vector<std::string>{"ONE.WAD"})) << "the file's name";
    EXPECT_EQ(namesFound("family:vanilla").size(), 2u);
    EXPECT_EQ(namesFound("sky family:VANILLA"), (std::vector<std::string>{"ONE.WAD"})) << "the family in any case";
    EXPECT_TRUE(namesFound("family:boom").empty());
    EXPECT_TRUE(namesFound("family:%").empty()) << "no wild card of its own";
    for (const char* typed : {"\"", "sky\" OR \"red", "NEAR(sky red)", "-sky", "*", "^sky", "name:"})
        EXPECT_NO_FATAL_FAILURE(namesFound(typed)) << typed; // never an SQL error, whatever is typed
    EXPECT_TRUE(namesFound("sky\" OR \"red").empty()) << "typed quotes are part of the word";
    CollectionIndex opened = openCollectionIndex();
    std::vector<IndexedFile> found = searchIndex(opened, "sky");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].levelCount, 1);
    EXPECT_EQ(found[0].report.rfind("{\"path\":\"" + tree.path("d/a/ONE.WAD") + "\"", 0), 0u) << found[0].report;
}

TEST_F(Collection, ASecondRunReadsOnlyWhatChangedAndDropsWhatIsGone) {
    index();
    IndexSummary again = index();
    EXPECT_EQ(again.added + again.changed + again.gone, 0u);
    tree.writeFile("d/b/c/two.wad", buildWad(levelLumps("MAP03", {{1}})));
    fs::remove(tree.path("d/a/ONE.WAD"));
    IndexSummary changed = index();
    EXPECT_EQ(changed.changed, 1u);
    EXPECT_EQ(changed.gone, 1u);
    EXPECT_EQ(changed.files, 1u);
    EXPECT_TRUE(namesFound("sky").empty());
    EXPECT_EQ(namesFound("level:map03"), (std::vector<std::string>{"two.wad"}));
}

// A zip stands for the WADs inside it, a row each, and a pk3 for itself;
// either is read again when it changes, and its rows go with it.
TEST_F(Collection, ZipsAndPk3sAreIndexedByTheirEntries) {
    std::vector<WadLump> gate = levelLumps("MAP07", {{1}});
    gate.push_back({"UMAPINFO", asBytes("map MAP07 { levelname = \"Gate of Zips\" }")});
    tree.writeFile("d/z/pack.zip", buildZip({{"gate.wad", buildWad(gate)}, {"other.wad", buildWad(levelLumps("MAP08", {{1}}))}}));
    tree.writeFile("d/z/mod.pk3", buildZip({{"maps/MAP09.wad", buildWad(levelLumps("MAP09", {{1}}))}}));
    IndexSummary first = index();
    EXPECT_EQ(first.files, 4u);
    EXPECT_EQ(first.added, 4u);
    EXPECT_EQ(namesFound("zips"), (std::vector<std::string>{"gate.wad"}));
    EXPECT_EQ(namesFound("level:map09"), (std::vector<std::string>{"mod.pk3"}));
    IndexSummary again = index();
    EXPECT_EQ(again.added + again.changed + again.gone, 0u) << "nothing changed";
    tree.writeFile("d/z/pack.zip", buildZip({{"other.wad", buildWad(levelLumps("MAP08", {{1}}))}}));
    IndexSummary changed = index();
    EXPECT_EQ(changed.changed, 1u);
    EXPECT_TRUE(namesFound("zips").empty()) << "the WAD gone from the zip is gone from the index";
    EXPECT_EQ(namesFound("level:map08"), (std::vector<std::string>{"other.wad"}));
    fs::remove(tree.path("d/z/pack.zip"));
    EXPECT_EQ(index().gone, 1u);
    EXPECT_TRUE(namesFound("level:map08").empty());
}

// Folders read in several worker processes give the index the same rows
// as one process reading them all.
TEST_F(Collection, WorkersKeepWhatOneProcessKeeps) {
    for (int folder = 0; folder < 6; ++folder)
        for (int file = 0; file < 3; ++file)
            tree.writeFile("d/w" + std::to_string(folder) + "/F" + std::to_string(file) + ".WAD",
                           buildWad(levelLumps("MAP0" + std::to_string(file + 1), {{1}})));
    auto rowsOf = [&](int workers) {
        setenv("KERDAL_INDEX", tree.path("cache/index" + std::to_string(workers) + ".sqlite").c_str(), 1);
        CollectionIndex opened = openCollectionIndex();
        IndexSummary summary = indexCollection(opened, {tree.path("d")}, false, workers);
        EXPECT_EQ(summary.added, 20u);
        std::vector<std::string> rows;
        for (const IndexedFile& file : searchIndex(opened, "family:vanilla", 100)) rows.push_back(file.path + " " + file.report);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    std::vector<std::string> alone = rowsOf(1);
    EXPECT_EQ(alone.size(), 20u);
    EXPECT_EQ(rowsOf(3), alone);
}

// A file the screen kept has no --info line: --index reads it for one.
TEST_F(Collection, AFileTheScreenKeptIsReadForItsLine) {
    index();
    CollectionIndex opened = openCollectionIndex();
    ASSERT_EQ(executeSql(opened.database.get(), "UPDATE files SET report = '' WHERE name = 'two.wad'"), 0);
    IndexSummary again = index();
    EXPECT_EQ(again.changed, 1u);
    std::vector<IndexedFile> found = searchIndex(opened, "red rock");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].report.rfind("{\"path\":", 0), 0u) << found[0].report;
}

// plays:here stands for the families the ports installed here play.
TEST_F(Collection, PlaysHereIsWhatTheInstalledPortsPlay) {
    index();
    tree.writeProgram("bin/chocolate-doom");
    setenv("PATH", tree.path("bin").c_str(), 1);
    EXPECT_EQ(withThePortsHere("sky plays:here"), "sky family:vanilla") << "the Debian games' places hold none here";
    EXPECT_EQ(namesFound(withThePortsHere("sky plays:here")), (std::vector<std::string>{"ONE.WAD"}));
    setenv("PATH", tree.path("nowhere").c_str(), 1);
    EXPECT_TRUE(namesFound(withThePortsHere("plays:here")).empty()) << "no port, nothing it plays";
}

// An index file that is no SQLite of Kerdal's is kept aside, with a line
// saying so, and a new one made and filled.
TEST_F(Collection, ADamagedIndexIsKeptAsideAndMadeAnew) {
    tree.writeFile("cache/index.sqlite", std::string(4096, 'x'));
    CollectionIndex opened = openCollectionIndex();
    ASSERT_NE(opened.database, nullptr);
    EXPECT_NE(opened.note.find("it is kept as " + tree.path("cache/index.sqlite.damaged")), std::string::npos) << opened.note;
    EXPECT_EQ(indexCollection(opened, {tree.path("d")}, false).added, 2u);
    EXPECT_TRUE(fs::exists(tree.path("cache/index.sqlite.damaged")));
}

TEST(CollectionSummary, SaysWhatTheRunDid) {
    IndexSummary summary{2041, 37, 2, 1, 0, 1.94};
    EXPECT_EQ(summaryLine(summary), "2,041 files: 37 new, 2 changed, 1 gone, 0 unreadable, 1.9 s");
}

TEST(FtsQuery, TakesWhatIsTypedAsPlainWords) {
    EXPECT_EQ(ftsQueryOf("blue author:ann"), "\"blue\"* author : \"ann\"*");
    EXPECT_EQ(ftsQueryOf("a\"b"), "\"a\"\"b\"*");
    EXPECT_EQ(ftsQueryOf("   "), "");
}

} // namespace

namespace {

std::string infoOutput(const std::vector<std::string>& paths, bool fresh) {
    testing::internal::CaptureStdout();
    if (fresh) printJsonReportAsItGoes(paths);
    else printInfoByTheIndex(paths);
    return testing::internal::GetCapturedStdout();
}

// --info --json takes the line the index kept of a file as it is now, the
// same bytes a fresh analysis writes, and keeps what it analyses.
TEST_F(Collection, InfoWritesTheKeptLineOfAFileUnchanged) {
    index();
    std::string directory = tree.path("d/a");
    EXPECT_EQ(infoOutput({directory}, false), infoOutput({directory}, true));
    // The kept line is the one written: marked in the index, the mark shows.
    {
        CollectionIndex opened = openCollectionIndex();
        std::string sql = "UPDATE files SET report = replace(report, '\"title\":null', '\"title\":\"KEPT\"')";
        ASSERT_EQ(executeSql(opened.database.get(), sql.c_str()), 0);
    }
    EXPECT_NE(infoOutput({directory}, false).find("\"title\":\"KEPT\""), std::string::npos);
    EXPECT_EQ(infoOutput({directory}, true).find("KEPT"), std::string::npos) << "--fresh reads the file";
    // The lines name what the levels miss of the IWADs here: other IWADs, and none is kept.
    tree.writeFile("iwads/doom2.wad", buildWad(levelLumps("MAP01", {}), "IWAD"));
    setenv("DOOMWADDIR", tree.path("iwads").c_str(), 1);
    EXPECT_EQ(infoOutput({directory}, false).find("KEPT"), std::string::npos);
    unsetenv("DOOMWADDIR");
    // A file the index did not hold is analysed and kept.
    tree.writeFile("d/a/NEW.WAD", buildWad(levelLumps("MAP05", {{1}})));
    EXPECT_NE(infoOutput({directory}, false).find("NEW.WAD"), std::string::npos);
    EXPECT_EQ(namesFound("level:map05"), (std::vector<std::string>{"NEW.WAD"}));
}

} // namespace
