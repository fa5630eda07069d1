// The kerdal command: the screen, or the help, the version or the report.
#include "cli/command_line.h"
#include "platform/dos/dos.h"
#include "platform/text/escaped_text.h"
#include "report/wad_report.h"
#include "shell/run_kerdal.h"
#include "state/config_state.h"

#include <cstdio>

namespace {

constexpr int EXIT_BAD_USAGE = 2;

int failWithUsage(const std::string& problem) {
    std::fprintf(stderr, "kerdal: %s\n%s", escapedForTerminal(problem).c_str(), usageText());
    return EXIT_BAD_USAGE;
}

int runScreen(const CommandLine& line) {
    initDosLayer();
    if (!line.directory.empty() && !dosPathOfDirectory(line.directory, listingDirectoryArgument)) {
        std::fprintf(stderr, "kerdal: cannot list the directory %s\n", escapedForTerminal(line.directory).c_str());
        return EXIT_BAD_USAGE;
    }
    runKerdal();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.mode) {
    case RunMode::Help: std::fputs(usageText(), stdout); return 0;
    case RunMode::Version: std::puts(versionText().c_str()); return 0;
    case RunMode::BadUsage: return failWithUsage(line.problem);
    case RunMode::Report: return printReport(reportOn(line.paths), line.json);
    case RunMode::Screen: return runScreen(line);
    }
    return 0;
}
