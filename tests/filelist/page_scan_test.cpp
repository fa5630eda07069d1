// The page scan: a fresh search of the directory's WAD files, a page at a
// time, each name cut at its point, in the order of the DOS names.
#include "filelist/page_scan.h"
#include "kerdal_harness.h"
#include "state/file_page.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> pageNames() {
    std::vector<std::string> names;
    for (uint16_t i = 0; i < testState().page.entryCount; ++i) names.push_back(testState().page.entries[i].name);
    return names;
}

TEST(PageScan, SkipsTheFilesBeforeThePageAndCutsEachNameAtItsPoint) {
    resetTestRun();
    TempTree tree;
    for (const char* name : {"c/B.WAD", "c/a.wad", "c/C.TXT", "c/My Level.wad"}) tree.writeFile(name, "PWAD");
    tree.makeDirectory("c/D.WAD");
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    scanPage(testState(), 0);
    EXPECT_EQ(pageNames(), (std::vector<std::string>{"A", "B", "MYLEVE~1"}));
    EXPECT_EQ(testState().page.noWadFound, false);
    scanPage(testState(), 2);
    EXPECT_EQ(pageNames(), (std::vector<std::string>{"MYLEVE~1"}));
}

TEST(PageScan, ADirectoryWithoutWadFilesSaysSo) {
    resetTestRun();
    TempTree tree;
    tree.writeFile("c/README.TXT", "");
    startDosAt("C=" + tree.path("c"), tree.path("c"));
    scanPage(testState(), 0);
    EXPECT_EQ(testState().page.noWadFound, true);
    EXPECT_EQ(screenText(3, 1, 19), "No WAD-File found !");
}

} // namespace
