/*
 * Feeds parseCommandLine a table of argument lists and compares the whole CommandLine it returns:
 * mode, directory, paths, the json flag and the problem text. The parameterised test reads one row
 * at a time through GetParam(), and the generator after the table names that row's test from its
 * index and its arguments. Rows share no state, so their order matters only for the numbers in
 * those names. A test of its own ties versionText() to KERDAL_VERSION.
 */
#include "cli/command_line.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

// Rows are brace-initialised by position, so a field put in the middle shifts every row of the
// table. The problem is the bare message, empty when the arguments are accepted. A BadUsage row
// also expects an empty directory, no paths and json false, even for --json d.
struct ParseCase {
    std::vector<std::string> arguments;
    RunMode mode;
    std::string directory;
    std::vector<std::string> paths;
    bool json;
    std::string problem;
};

class CommandLineParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParsing, SaysWhatToDo) {
    CommandLine line = parseCommandLine(GetParam().arguments);
    EXPECT_EQ(line.mode, GetParam().mode);
    EXPECT_EQ(line.directory, GetParam().directory);
    EXPECT_EQ(line.paths, GetParam().paths);
    EXPECT_EQ(line.json, GetParam().json);
    EXPECT_EQ(line.problem, GetParam().problem);
}

// Some rows fix which argument wins: help beats a later --bogus, a lone - is a directory, and
// after -- a name may begin with a dash. --json counts before its mode as well as after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParsing,
    testing::Values(ParseCase{{}, RunMode::Screen, "", {}, false, ""},
                    ParseCase{{"/home/alice/wads"}, RunMode::Screen, "/home/alice/wads", {}, false, ""},
                    ParseCase{{"C:\\WADS"}, RunMode::Screen, "C:\\WADS", {}, false, ""},
                    ParseCase{{"--", "-odd name"}, RunMode::Screen, "-odd name", {}, false, ""},
                    ParseCase{{"-"}, RunMode::Screen, "-", {}, false, ""},
                    ParseCase{{"a", "b"}, RunMode::BadUsage, "", {}, false, "one directory at most"},
                    ParseCase{{"-h", "--bogus"}, RunMode::Help, "", {}, false, ""},
                    ParseCase{{"x", "--help"}, RunMode::Help, "", {}, false, ""},
                    ParseCase{{"--version"}, RunMode::Version, "", {}, false, ""},
                    ParseCase{{"--bogus"}, RunMode::BadUsage, "", {}, false, "unknown option --bogus"},
                    ParseCase{{"-x"}, RunMode::BadUsage, "", {}, false, "unknown option -x"},
                    ParseCase{{"--info", "a.wad", "dir"}, RunMode::Report, "", {"a.wad", "dir"}, false, ""},
                    ParseCase{{"--json", "--info", "a.wad"}, RunMode::Report, "", {"a.wad"}, true, ""},
                    ParseCase{{"--info"}, RunMode::BadUsage, "", {}, false, "--info needs a file or a directory"},
                    ParseCase{{"--json", "d"}, RunMode::BadUsage, "", {}, false, "--json goes with --info, --search or --idgames"},
                    ParseCase{{"--index", "a", "b"}, RunMode::Index, "", {"a", "b"}, false, ""},
                    ParseCase{{"--index"}, RunMode::BadUsage, "", {}, false, "--index needs a directory"},
                    ParseCase{{"--search", "--json", "blue", "sky"}, RunMode::Search, "", {"blue", "sky"}, true, ""},
                    ParseCase{{"--search"}, RunMode::BadUsage, "", {}, false, "--search needs a word"},
                    ParseCase{{"--idgames", "--json", "search", "scythe", "2"}, RunMode::Idgames, "", {"search", "scythe", "2"}, true, ""},
                    ParseCase{{"--idgames", "get", "levels/doom2/a.zip"}, RunMode::Idgames, "", {"get", "levels/doom2/a.zip"}, false, ""},
                    ParseCase{{"--idgames", "get"}, RunMode::BadUsage, "", {}, false, "--idgames takes search WORD... or get DIR/FILENAME"},
                    ParseCase{{"--idgames"}, RunMode::BadUsage, "", {}, false, "--idgames takes search WORD... or get DIR/FILENAME"}),
    [](const testing::TestParamInfo<ParseCase>& info) {
        // The index keeps the names apart where two argument lists boil down to the same text, as
        // GoogleTest wants them unique. The row of a and b is the sixth, so its name begins with
        // Case5_.
        return "Case" + std::to_string(info.index) + "_" + caseNameOf(joinedWords(info.param.arguments));
    });

TEST(CommandLineVersion, IsTheProjectsVersion) { EXPECT_EQ(versionText(), std::string("kerdal ") + KERDAL_VERSION); }

} // namespace
