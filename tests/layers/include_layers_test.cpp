// The folders of src/ include one another down the layers only: no circle
// between any two of them (each folder of platform/ counted on its own),
// and nothing above the platform reaches the host's own headers.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE_ROOT = fs::path(KERDAL_SOURCE_DIR) / "src";

struct Include {
    std::string file;   // the including file, below src/
    std::string target; // what it includes, as written
};

std::vector<Include> includesOfSources(const std::regex& pattern) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ROOT)) {
        std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") continue;
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, match, pattern))
                found.push_back({fs::relative(entry.path(), SOURCE_ROOT).string(), match[1]});
    }
    return found;
}

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

using Graph = std::map<std::string, std::set<std::string>>;

// A path of folders from one to the other along the includes, or empty.
std::vector<std::string> pathBetween(const Graph& graph, const std::string& from, const std::string& to,
                                     std::set<std::string>& seen) {
    if (from == to) return {to};
    if (!seen.insert(from).second) return {};
    auto next = graph.find(from);
    if (next == graph.end()) return {};
    for (const std::string& folder : next->second) {
        std::vector<std::string> rest = pathBetween(graph, folder, to, seen);
        if (!rest.empty()) {
            rest.insert(rest.begin(), from);
            return rest;
        }
    }
    return {};
}

TEST(IncludeLayers, NoCircleBetweenFolders) {
    Graph graph;
    std::map<std::pair<std::string, std::string>, std::string> example;
    for (const Include& include : includesOfSources(std::regex("^#include \"([^\"]+)\""))) {
        std::string from = folderOf(include.file), to = folderOf(include.target);
        if (to.empty() || from == to) continue;
        graph[from].insert(to);
        example.emplace(std::make_pair(from, to), include.file);
    }
    ASSERT_GT(graph.size(), 10u) << "the sources were not found below " << SOURCE_ROOT;
    for (const auto& [from, targets] : graph)
        for (const std::string& to : targets) {
            std::set<std::string> seen;
            std::vector<std::string> back = pathBetween(graph, to, from, seen);
            std::string circle = from;
            for (const std::string& folder : back) circle += " -> " + folder;
            EXPECT_TRUE(back.empty()) << circle << " (" << example[{from, to}] << " includes " << to << ")";
        }
}

TEST(IncludeLayers, OnlyThePlatformIncludesTheHostsHeaders) {
    std::regex hostHeader("^#include <((unistd|fcntl|dirent|termios|signal|curses|ncurses)\\.h|sys/[^>]+)>");
    for (const Include& include : includesOfSources(hostHeader))
        EXPECT_EQ(include.file.rfind("platform/", 0), 0u) << include.file << " includes <" << include.target << ">";
}

} // namespace
