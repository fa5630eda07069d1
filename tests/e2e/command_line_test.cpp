// The kerdal command's arguments, on the real binary: without a terminal
// for help and version, and in a pseudo-terminal for a directory.
#include "pty_terminal.h"
#include "recording_game.h"
#include "temp_tree.h"
#include "wad_writer/wad_writer.h"

#include <cstdio>
#include "case_names.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// The status is the exit code, or -1 if the command did not end by exiting.
struct Captured {
    int status;
    std::string out;
    std::string err;
};

// Runs the binary with standard input from /dev/null and both outputs in files.
Captured runWithoutTerminal(const std::string& arguments, const std::string& environment = "") {
    TempTree tree;
    // A shell splits this line, so "a b" reaches the program as two arguments, and a path with a
    // blank would need quotes. The environment is put in front as NAME=value and must end in a
    // blank, or it would run into the program's name.
    std::string command = environment + std::string(KERDAL_BINARY) + " " + arguments + " </dev/null >" + tree.path("out") +
                          " 2>" + tree.path("err");
    int status = std::system(command.c_str());
    // Both files are read into strings before the tree goes out of scope. One that cannot be
    // opened reads as empty.
    auto read = [&](const char* name) {
        std::string text;
        if (FILE* file = std::fopen(tree.path(name).c_str(), "r")) {
            char buffer[4096];
            for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) text.append(buffer, got);
            std::fclose(file);
        }
        return text;
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read("out"), read("err")};
}

// --index keeps quiet without a terminal; --search then finds by a level's
// name, and says with status 1 that nothing matched.
TEST(IndexAndSearch, FindTheWadsBelowADirectory) {
    TempTree tree;
    std::vector<WadLump> lumps = levelLumps("MAP01", {{THING_PLAYER1}});
    std::string umapinfo = "map MAP01 { levelname = \"Blue Sky Hangar\" }";
    lumps.push_back({"UMAPINFO", std::vector<uint8_t>(umapinfo.begin(), umapinfo.end())});
    tree.writeFile("wads/deep/er/SKY.WAD", buildWad(lumps));
    // The four runs share this index: the first fills it and the searches read it. The blank at
    // the end parts it from the program's name.
    std::string index = "KERDAL_INDEX=" + tree.path("index.sqlite") + " ";
    Captured indexed = runWithoutTerminal("--index " + tree.path("wads"), index);
    EXPECT_EQ(indexed.status, 0) << indexed.err;
    EXPECT_EQ(indexed.out, "");
    Captured found = runWithoutTerminal("--search sky", index);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, tree.path("wads/deep/er/SKY.WAD") + "  -  -  vanilla  1 level\n");
    Captured json = runWithoutTerminal("--search --json level:map01", index);
    EXPECT_EQ(json.out.rfind("{\"path\":", 0), 0u) << json.out;
    EXPECT_EQ(runWithoutTerminal("--search nothing", index).status, 1);
}

// On a terminal --index ends with its summary, the progress line cleared.
TEST(IndexAndSearch, TheIndexSaysWhatItDidOnATerminal) {
    TempTree tree;
    for (const char* name : {"wads/A.WAD", "wads/b/B.WAD", "wads/b/c/C.WAD"})
        tree.writeFile(name, buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    // Both runs get the same index file, so that the second has something to compare the folder
    // with.
    std::vector<std::pair<std::string, std::string>> environment{{"KERDAL_INDEX", tree.path("index.sqlite")}};
    PtyTerminal first(25, 80, tree.root, environment, {KERDAL_BINARY, "--index", tree.path("wads")});
    EXPECT_EQ(first.waitForExit(), 0);
    // The text stops before the seconds, which differ from run to run.
    EXPECT_NE(first.output.find("3 files: 3 new, 0 changed, 0 gone, 0 unreadable, "), std::string::npos) << first.output;
    // Another level name makes the content differ under the same path. The total stays 3: one
    // changed, and two that are as they were.
    tree.writeFile("wads/b/B.WAD", buildWad(levelLumps("MAP02", {{THING_PLAYER1}})));
    PtyTerminal again(25, 80, tree.root, environment, {KERDAL_BINARY, "--index", tree.path("wads")});
    EXPECT_EQ(again.waitForExit(), 0);
    EXPECT_NE(again.output.find("3 files: 0 new, 1 changed, 0 gone, 0 unreadable, "), std::string::npos) << again.output;
}

// An empty errStart, like an empty outStart, means that nothing at all may be written there.
struct ArgumentCase {
    const char* arguments;
    int status;
    const char* outStart; // the start of standard output, or "" for none
    const char* errStart;
};

// GoogleTest finds this by its name and argument types. Without it a failing case would be shown
// as the raw bytes of the struct, pointers included.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.arguments)); }

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, WorkWithoutATerminal) {
    Captured run = runWithoutTerminal(GetParam().arguments);
    EXPECT_EQ(run.status, GetParam().status) << GetParam().arguments;
    // Only the start is compared, so the table can give the first line of a long help text and
    // leave the rest.
    EXPECT_EQ(run.out.substr(0, std::string(GetParam().outStart).size()), GetParam().outStart) << run.out;
    // Every output starts with an empty string, so the check above would let anything through
    // here.
    if (GetParam().outStart[0] == '\0') {
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err.substr(0, std::string(GetParam().errStart).size()), GetParam().errStart) << run.err;
    if (GetParam().errStart[0] == '\0') {
        EXPECT_EQ(run.err, "");
    }
}

// The expected texts need a machine where /etc/hostname is a regular file and /nonexistent is not
// there.
INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    testing::Values(ArgumentCase{"--help", 0, "Usage: kerdal [--exec] [DIRECTORY]\n", ""},
                    ArgumentCase{"-h", 0, "Usage: kerdal [--exec] [DIRECTORY]\n", ""},
                    ArgumentCase{"--version", 0, "kerdal " KERDAL_VERSION "\n", ""},
                    ArgumentCase{"--bogus", 2, "", "kerdal: unknown option --bogus\nTry 'kerdal --help'.\n"},
                    ArgumentCase{"/etc/hostname", 2, "", "kerdal: /etc/hostname is not a directory or a WAD file\n"},
                    ArgumentCase{"/nonexistent/wads", 2, "", "kerdal: cannot list the directory /nonexistent/wads: No such file or directory\n"},
                    ArgumentCase{"a b", 2, "", "kerdal: one directory at most\n"},
                    ArgumentCase{"/dev/null", 2, "", "kerdal: /dev/null is a device, not a directory or a WAD file\n"}),
    NumberedBy<&ArgumentCase::arguments>{});

// A FIFO named like an archive is never opened, and is said for what it is.
TEST(OddFiles, AreSaidForWhatTheyAre) {
    TempTree tree;
    // Nothing ever writes to this pipe, so a plain open for reading would wait for ever and hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo(tree.path("fifo.zip").c_str(), 0600), 0);
    Captured run = runWithoutTerminal(tree.path("fifo.zip").c_str());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kerdal: " + tree.path("fifo.zip") + " is a named pipe (FIFO), not a directory or a WAD file\n");
}

TEST(InfoReport, NeedsNoTerminal) {
    TempTree tree;
    tree.writeFile("wads/ONE.WAD", buildWad(levelLumps("MAP01", {{THING_PLAYER1}})));
    // A WAD with a sound and no level, which must get its line all the same.
    tree.writeFile("wads/two.wad", buildWad({{"DSPISTOL", {0}}}));
    Captured json = runWithoutTerminal("--info --json " + tree.path("wads"));
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"path\":\"" + tree.path("wads/ONE.WAD") + "\",", 0), 0u) << json.out;
    // The newline in front shows that this is a later line, so together with the check above it
    // fixes the order of the two files.
    EXPECT_NE(json.out.find("\n{\"path\":\"" + tree.path("wads/two.wad") + "\","), std::string::npos) << json.out;
    // One good path and one that does not exist: the status is 1, but the good file's line is
    // still written, and the error stands in the report on standard output.
    Captured plain = runWithoutTerminal("--info " + tree.path("wads/ONE.WAD") + " /nonexistent.wad");
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out.rfind(tree.path("wads/ONE.WAD") + "  DOOM 2  vanilla  MAP01  MAP01  single  coop 1  -  -  -\n", 0), 0u)
        << plain.out;
    EXPECT_NE(plain.out.find("error: No such file or directory"), std::string::npos) << plain.out;
}

class DirectoryArgument : public testing::TestWithParam<std::string> {
  protected:
    TempTree tree;
};

TEST_P(DirectoryArgument, IsListedAtStart) {
    tree.writeFile("c/wads/My Wads/ALPHA.WAD", buildWad({}));
    tree.makeDirectory("c/start");
    // The start directory and the saved setting both point to C:\START, so the listing can only
    // come from the argument.
    tree.writeFile("c/start/KERDAL.CFG", "C:\\START\n");
    // The parameter is a label, since the tree's path is not known when the table is made. Both
    // forms lead to one directory: My Wads loses its blank, goes to capitals and becomes MYWADS~1.
    std::string directory = GetParam() == "host" ? tree.path("c/wads/My Wads") : "C:\\WADS\\MYWADS~1";
    PtyTerminal pty(25, 80, tree.path("c/start"), {{"KERDAL_DRIVES", "C=" + tree.path("c")}},
                    {KERDAL_BINARY, directory});
    EXPECT_TRUE(pty.waitForText(2, 4, "C:\\WADS\\MYWADS~1"));
    EXPECT_TRUE(pty.waitForText(3, 1, "ALPHA"));
    // Esc leaves the program, which then ends with status 1.
    pty.send("\033");
    EXPECT_EQ(pty.waitForExit(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, DirectoryArgument, testing::Values("host", "dos"));

// A write to standard output that fails is an error; a pipe closed early
// ends the program quietly.
TEST(Output, AWriteThatFailsIsAnErrorAndAClosedPipeIsQuiet) {
    TempTree tree;
    // /dev/full refuses every write for lack of space. The three cases take different ways to
    // their output, and each must notice.
    for (const char* arguments : {"--help", "--version", "--info /dev/null"}) {
        std::string command = std::string(KERDAL_BINARY) + " " + arguments + " >/dev/full 2>" + tree.path("err");
        int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
        EXPECT_EQ(readTextFile(tree.path("err")), "kerdal: write error: No space left on device\n") << arguments;
    }
    tree.writeFile("wads/A.WAD", buildWad({}));
    tree.writeFile("wads/B.WAD", buildWad({}));
    // head leaves after one byte, so the program may find the pipe closed while it writes. The 2>
    // belongs to the program alone and empties the file the loop above filled.
    std::string command = std::string(KERDAL_BINARY) + " --info " + tree.path("wads") + " 2>" + tree.path("err") +
                          " | head -c 1 >/dev/null";
    // The shell gives the status of head, the last in the pipe, so this only tells that the
    // command could be run. The empty error file is the real check.
    EXPECT_NE(std::system(command.c_str()), -1);
    EXPECT_EQ(readTextFile(tree.path("err")), "");
}

// A WAD file as the argument lists its directory with the file highlighted,
// on whatever page it stands.
TEST(FileArgument, ListsItsDirectoryWithTheFileHighlighted) {
    TempTree tree;
    std::vector<uint8_t> wad = buildWad({});
    // The scan below covers 23 rows of 7 columns, 161 names. By name W190 is the 191st and so lies
    // beyond the first page, while W007 is on it.
    for (int i = 0; i < 200; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "W%03d.WAD", i);
        tree.writeFile(std::string("c/wads/") + name, wad);
    }
    tree.makeDirectory("c/start");
    for (const char* file : {"W007.WAD", "W190.WAD"}) {
        PtyTerminal pty(25, 80, tree.path("c/start"), {{"KERDAL_DRIVES", "C=" + tree.path("c")}},
                        {KERDAL_BINARY, tree.path(std::string("c/wads/") + file)});
        EXPECT_TRUE(pty.waitForText(2, 4, "C:\\WADS"));
        std::string base = std::string(file).substr(0, 4);
        bool found = false;
        // The path line can be there before the highlight is, so the screen is scanned again after
        // each pump, up to 100 times.
        for (int wait = 0; wait < 100 && !found; ++wait) {
            pty.pump(20);
            // The file's place depends on the page shown, so every cell that can begin a name is
            // tried. The name alone is not enough: it must be in light grey, the colour of the
            // highlight.
            for (int row = 3; row <= 25 && !found; ++row)
                for (int column = 1; column <= 55 && !found; column += 9)
                    found = pty.text(row, column, 4) == base && pty.cell(row, column).foreground == 7;
        }
        EXPECT_TRUE(found) << file << " is not highlighted";
        pty.send("\033");
        EXPECT_EQ(pty.waitForExit(), 1);
    }
}

// At a terminal, --info names its columns, and a UTF-8 name is aligned by
// the columns it takes.
TEST(InfoReport, AtATerminalHasAHeaderAndAlignsByDisplayedWidth) {
    TempTree tree;
    // The literal is cut up because a hex escape takes every hex digit that follows: \xaf and then
    // c would be read as one number too large for a byte. The four accented letters take two bytes
    // each, 15 bytes in all.
    const std::string accented = "\xc3\xbc" "n" "\xc3\xaf" "c" "\xc3\xb8" "d" "\xc3\xa9" ".wad"; // 11 characters
    tree.writeFile("wads/" + accented, buildWad(levelLumps("MAP01", {})));
    tree.writeFile("wads/plainname.wad", buildWad(levelLumps("MAP02", {})));
    // 200 columns keep a line from wrapping, so that row 2 is the first file and row 3 the second.
    PtyTerminal pty(25, 200, tree.path("wads"), {}, {KERDAL_BINARY, "--info", "plainname.wad", accented});
    EXPECT_EQ(pty.waitForExit(), 0);
    // The longest name, plainname.wad, is 13 columns wide, and with two blanks after it GAME
    // begins in column 16. Counted in bytes the accented name would be the longer, at 15, and the
    // column would move to 18.
    EXPECT_EQ(pty.text(1, 1, 30), "PATH           GAME    NEEDS  ");
    EXPECT_EQ(pty.text(2, 16, 6), "DOOM 2");
    EXPECT_EQ(pty.text(3, 16, 6), "DOOM 2");
}

} // namespace
