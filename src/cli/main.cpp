// The kerdal command: the screen, or the help, the version or the report.
#include "cli/command_line.h"
#include "idgames/idgames_commands.h"
#include "collection/collection_indexing.h"
#include "platform/dos/dos.h"
#include "platform/host/host_programs.h"
#include "platform/text/escaped_text.h"
#include "report/wad_report.h"
#include "shell/config.h"
#include "shell/run_kerdal.h"
#include "state/program_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int EXIT_BAD_USAGE = 2;

constexpr int EXIT_WRITE_FAILED = 1;

int failWithUsage(const std::string& problem) {
    std::fprintf(stderr, "kerdal: %s\nTry 'kerdal --help'.\n", escapedForTerminal(problem).c_str());
    return EXIT_BAD_USAGE;
}

int failToList(const std::string& path, const char* why) {
    std::fprintf(stderr, "kerdal: %s %s\n", escapedForTerminal(path).c_str(), why);
    return EXIT_BAD_USAGE;
}

// A directory, or a WAD file: its directory, with the file highlighted.
int runScreen(const CommandLine& line) {
    initDosLayer();
    ProgramState state;
    state.setup.startsByReplacing = line.exec;
    if (!line.directory.empty()) {
        switch (listingArgumentOf(line.directory, state.setup.arguments.directory, state.setup.arguments.file)) {
        case ListingArgument::Directory:
        case ListingArgument::WadFile: break;
        case ListingArgument::OtherFile: return failToList(line.directory, "is not a directory or a WAD file");
        case ListingArgument::Unlistable:
            if (std::string kind = kindOfOddFile(line.directory); !kind.empty())
                return failToList(line.directory, ("is " + kind + ", not a directory or a WAD file").c_str());
            std::fprintf(stderr, "kerdal: cannot list the directory %s: %s\n", escapedForTerminal(line.directory).c_str(),
                         whyNotListable(line.directory).c_str());
            return EXIT_BAD_USAGE;
        }
    }
    runKerdal(state);
}

// What was written to standard output must have arrived: a full disk is an
// error, as coreutils have it. A closed pipe ends the program by SIGPIPE
// before this, quietly.
int withOutputWritten(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "kerdal: write error: %s\n", std::strerror(errno));
    return EXIT_WRITE_FAILED;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.mode) {
    case RunMode::Help: std::fputs(usageText(), stdout); return withOutputWritten(0);
    case RunMode::Version: std::puts(versionText().c_str()); return withOutputWritten(0);
    case RunMode::BadUsage: return failWithUsage(line.problem);
    case RunMode::Report:
        // The aligned rows wait for every file, as their widths do; JSON lines go as they come.
        if (line.json && !line.fresh) return withOutputWritten(printInfoByTheIndex(line.paths));
        if (line.json) return withOutputWritten(printJsonReportAsItGoes(line.paths));
        return withOutputWritten(printReport(reportOn(line.paths), false, outputIsTerminal()));
    case RunMode::Index: return withOutputWritten(runIndex(line.paths));
    case RunMode::Search: {
        std::string words;
        for (const std::string& word : line.paths) words += (words.empty() ? "" : " ") + word;
        return withOutputWritten(runSearch(words, line.json));
    }
    case RunMode::Idgames: {
        ArchiveSettings user = archiveSettingsOfTheUser();
        if (line.paths[0] == "get") return withOutputWritten(runIdgamesGet(line.paths[1], line.json, user));
        std::string words;
        for (size_t i = 1; i < line.paths.size(); ++i) words += (words.empty() ? "" : " ") + line.paths[i];
        return withOutputWritten(runIdgamesSearch(words, line.json, user));
    }
    case RunMode::Screen: return runScreen(line);
    }
    return 0;
}
