// The process backend on the host: the terminal is given back, once, before
// the running program is replaced or ends.
#include "platform/console/console_backend.h"
#include "platform/console/final_screen.h"
#include "platform/host/process_backend.h"
#include "platform/text/escaped_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// Why execv failed, naming a script's missing interpreter: the kernel
// reports it as the script itself not being found.
std::string execFailure(const std::string& program, int error) {
    std::string reason = std::strerror(error);
    if (error != ENOENT) return reason;
    std::ifstream script(program);
    std::string firstLine;
    if (!std::getline(script, firstLine) || firstLine.rfind("#!", 0) != 0) return reason;
    std::string interpreter = firstLine.substr(2);
    interpreter.erase(0, interpreter.find_first_not_of(" \t"));
    interpreter = interpreter.substr(0, interpreter.find_first_of(" \t\r"));
    return "its interpreter " + escapedForTerminal(interpreter) + " cannot be run: " + reason;
}

} // namespace

void hostReplaceProgram(const HostCommand& command, std::string& failure) {
    if (access(command.program.c_str(), X_OK) != 0) {
        failure = std::strerror(errno);
        return;
    }
    std::vector<char*> argv;
    for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    if (chdir(command.workingDirectory.c_str()) != 0) {
        failure = std::string("cannot enter its directory: ") + std::strerror(errno);
        return;
    }
    backendRelease();
    printFinalScreen(backendOutputTakesColors());
    endFinalScreenLine();
    if (!command.notice.empty()) std::fprintf(stderr, "%s\n", command.notice.c_str());
    std::fflush(nullptr);
    for (const auto& [name, value] : command.environment) setenv(name.c_str(), value.c_str(), 1);
    execv(command.program.c_str(), argv.data());
    // The terminal stays given back: the caller ends the program with the
    // reason, printed after what already stands in the shell.
    failure = execFailure(command.program, errno);
}

void hostExitProgram(int code, const std::vector<std::string>& shellLines) {
    backendRelease();
    printFinalScreen(backendOutputTakesColors());
    for (const std::string& line : shellLines) std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
    std::exit(code);
}
