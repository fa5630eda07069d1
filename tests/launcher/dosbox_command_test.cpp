// The DOSBox command for a DOS program: the mounts, the -c commands, and
// every reason it is refused, from one table.
#include "launcher/dosbox_command.h"

#include "case_names.h"
#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// Builds requests for planDosboxCommand and checks the plan that comes back, or the exact sentence
// that refuses it. A request pairs the DOS command line with the same words one by one, where a
// word that names a file also carries its host path and any other word an empty one. The first
// test pins a whole argument list, the table walks the refusals, and the last test finds how many
// directories still fit. Nothing here starts DOSBox.
DosboxRequest requestFor(const std::string& commandLine, const std::vector<DosboxWord>& words) {
    DosboxRequest request;
    request.dosbox = "/usr/bin/dosbox";
    request.programName = "DOOM2.EXE";
    request.gameDirectory = "/games/dos";
    request.commandLine = commandLine;
    request.words = words;
    return request;
}

TEST(DosboxCommand, MountsTheGameAndEachFileDirectoryOnce) {
    // A.WAD and B.WAD both lie in /w and share drive D, while C.WAD in /x gets E. The host's a.wad
    // still reaches the game as D:\A.WAD, because DOS names ignore case.
    DosboxRequest request = requestFor("-warp 01 -file C:\\WADS\\A.WAD C:\\WADS\\B.WAD C:\\X\\C.WAD -fast",
                                       {{"-warp", ""}, {"01", ""}, {"-file", ""}, {"C:\\WADS\\A.WAD", "/w/a.wad"},
                                        {"C:\\WADS\\B.WAD", "/w/B.WAD"}, {"C:\\X\\C.WAD", "/x/C.WAD"}, {"-fast", ""}});
    request.headless = true;
    Result<HostCommand> plan = planDosboxCommand(request);
    ASSERT_TRUE(plan.ok()) << plan.failure;
    // The order matters: DOSBox refuses to mount once it is in secure mode, so the mounts come
    // first, and the program needs c: to be current before it runs. The closing exit ends DOSBox
    // with the game.
    EXPECT_EQ(plan->arguments,
              (Words{"/usr/bin/dosbox", "-conf", "/dev/null", "-c", "mount c \"/games/dos\"", "-c", "mount D \"/w\" -t cdrom",
                     "-c", "mount E \"/x\" -t cdrom", "-c", "config -securemode", "-c", "c:", "-c",
                     "DOOM2.EXE -warp 01 -file D:\\A.WAD D:\\B.WAD E:\\C.WAD -fast", "-c", "exit"}));
    EXPECT_EQ(plan->workingDirectory, "/games/dos");
    ASSERT_EQ(plan->environment.size(), 1u);
    EXPECT_EQ(plan->environment[0].first, "SDL_VIDEODRIVER");
}

struct RefusalCase {
    const char* what;
    DosboxRequest request;
    const char* refusal;
};

// GoogleTest finds this by argument type and prints the case by its name instead of dumping the
// bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.what)); }

// Takes its own copy of the request, so a table entry can alter one field in a single expression.
// The lambdas passed must capture nothing, or they would not convert to the function pointer.
DosboxRequest withChange(DosboxRequest request, void (*change)(DosboxRequest&)) {
    change(request);
    return request;
}

// Each file gets a directory of its own, so none can share a mount: number 1 is C:\D1\F.WAD at
// /d1/F.WAD.
std::vector<DosboxWord> filesInDirectories(int count) {
    std::vector<DosboxWord> words;
    for (int i = 0; i < count; ++i) words.push_back({"C:\\D" + std::to_string(i) + "\\F.WAD", "/d" + std::to_string(i) + "/F.WAD"});
    return words;
}

class DosboxCommandRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(DosboxCommandRefusal, SaysWhy) {
    Result<HostCommand> plan = planDosboxCommand(GetParam().request);
    EXPECT_FALSE(plan.ok()) << GetParam().what;
    EXPECT_EQ(plan.failure, GetParam().refusal) << GetParam().what;
}

// Each request breaks one rule and is otherwise acceptable, so the exact message proves which
// check answered. The directory cases leave the command line empty to keep the length limit out of
// the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosboxCommandRefusal,
    testing::Values(
        RefusalCase{"127 characters", requestFor(std::string(127, 'x'), {}),
                    "its command line of 127 characters is longer than the 126 a DOS program takes"},
        RefusalCase{"redirection", requestFor("-file > NUL", {{"-file", ""}, {">", ""}, {"NUL", ""}}),
                    "its command line holds <, > or |, which DOSBox would act on"},
        RefusalCase{"program without a DOS name",
                    withChange(requestFor("", {}), [](DosboxRequest& r) { r.programName = "doom2 exe.exe"; }),
                    "it has no DOS name of its own"},
        RefusalCase{"no dosbox", withChange(requestFor("", {}), [](DosboxRequest& r) { r.dosbox.clear(); }),
                    "it is a DOS program and dosbox is not installed"},
        RefusalCase{"file with a long name", requestFor("C:\\W\\MYLEVE~1.WAD", {{"C:\\W\\MYLEVE~1.WAD", "/w/My Level.wad"}}),
                    "the file My Level.wad has no DOS name of its own"},
        RefusalCase{"quote in a file's directory", requestFor("C:\\Q\\T.WAD", {{"C:\\Q\\T.WAD", "/q\"/T.WAD"}}),
                    "the directory /q\" cannot be mounted in DOSBox"},
        RefusalCase{"eight file directories", requestFor("", filesInDirectories(8)),
                    "too many directories to mount in DOSBox"},
        RefusalCase{"line feed in the game directory",
                    withChange(requestFor("", {}), [](DosboxRequest& r) { r.gameDirectory = "/games/a\nb"; }),
                    "its directory cannot be mounted in DOSBox"}),
    NamedBy<&RefusalCase::what>{});

TEST(DosboxCommand, SixFileDirectoriesFillTheElevenCommands) {
    // Six directories make 11 commands: one mount for the game, six for the files, then
    // securemode, c:, the program and exit. A seventh would make 12, and is refused.
    EXPECT_FALSE(planDosboxCommand(requestFor("", filesInDirectories(7))).ok());
    Result<HostCommand> plan = planDosboxCommand(requestFor("", filesInDirectories(6)));
    ASSERT_TRUE(plan.ok()) << plan.failure;
    size_t commands = 0;
    for (const std::string& argument : plan->arguments) commands += argument == "-c";
    EXPECT_EQ(commands, 11u);
}

} // namespace
