// The process backend on the host: the terminal is given back, once, before
// the running program is replaced or ends.
#include "platform/console/console_backend.h"
#include "platform/console/final_screen.h"
#include "platform/host/process_backend.h"
#include "platform/text/escaped_text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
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

namespace {

constexpr int OUTPUT_POLL_MS = 100;
constexpr size_t READ_CHUNK = 64 * 1024;

// The terminal's foreground group, set while SIGTTOU is ignored: a
// background group that sets it would be stopped otherwise.
void giveTerminalTo(pid_t group) {
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTTOU, &ignore, &before);
    tcsetpgrp(STDIN_FILENO, group);
    sigaction(SIGTTOU, &before, nullptr);
}

// In the child: its own process group in the terminal's foreground, the
// signals as a shell leaves them, its output into the pipe.
[[noreturn]] void becomeTheProgram(const HostCommand& command, int outputWrite, int failureWrite) {
    setpgid(0, 0);
    giveTerminalTo(getpid());
    for (int signalNumber : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGPIPE, SIGHUP, SIGTERM, SIGWINCH})
        signal(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(outputWrite, STDOUT_FILENO);
    dup2(outputWrite, STDERR_FILENO);
    close(outputWrite);
    std::string failure;
    if (chdir(command.workingDirectory.c_str()) != 0) {
        failure = std::string("cannot enter its directory: ") + std::strerror(errno);
    } else {
        for (const auto& [name, value] : command.environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(command.program.c_str(), argv.data());
        failure = execFailure(command.program, errno);
    }
    ssize_t ignored = write(failureWrite, failure.data(), failure.size());
    (void)ignored;
    _exit(127);
}

// What the program prints goes to the terminal as it comes, and the last of
// it is kept.
void passOn(int outputRead, std::string& kept) {
    char chunk[READ_CHUNK];
    for (;;) {
        ssize_t got = read(outputRead, chunk, sizeof(chunk));
        if (got <= 0) return;
        ssize_t ignored = write(STDOUT_FILENO, chunk, static_cast<size_t>(got));
        (void)ignored;
        kept.append(chunk, static_cast<size_t>(got));
        if (kept.size() > 2 * PROGRAM_OUTPUT_KEPT) kept.erase(0, kept.size() - PROGRAM_OUTPUT_KEPT);
    }
}

// Waits for the child, passing its output on. A child stopped by Ctrl-Z is
// continued: Kerdal holds no prompt to come back to meanwhile. Once the
// child has ended, what a process it left behind still prints is not
// waited for.
int waitForTheProgram(pid_t child, int outputRead, std::string& kept) {
    int status = 0;
    for (;;) {
        struct pollfd output {outputRead, POLLIN, 0};
        if (poll(&output, 1, OUTPUT_POLL_MS) > 0) passOn(outputRead, kept);
        pid_t ended = waitpid(child, &status, WNOHANG | WUNTRACED);
        if (ended == child && WIFSTOPPED(status)) {
            kill(-child, SIGCONT);
            giveTerminalTo(child);
            continue;
        }
        if (ended == child || (ended < 0 && errno != EINTR)) break;
    }
    passOn(outputRead, kept);
    return status;
}

} // namespace

ProgramEnd hostRunProgram(const HostCommand& command, const std::string& heading) {
    ProgramEnd end;
    backendRelease();
    std::fputs(heading.c_str(), stdout);
    std::fflush(nullptr);
    struct termios terminalModes {};
    bool modesSaved = tcgetattr(STDIN_FILENO, &terminalModes) == 0;
    int output[2], failure[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(failure, O_CLOEXEC) != 0) {
        end.how = ProgramEnd::How::NotStarted;
        end.failure = std::strerror(errno);
        return end;
    }
    auto started = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) becomeTheProgram(command, output[1], failure[1]);
    close(output[1]);
    close(failure[1]);
    if (child < 0) {
        end.how = ProgramEnd::How::NotStarted;
        end.failure = std::strerror(errno);
        close(output[0]);
        close(failure[0]);
        return end;
    }
    setpgid(child, child);
    giveTerminalTo(child);
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    int status = waitForTheProgram(child, output[0], end.output);
    close(output[0]);
    giveTerminalTo(getpgrp());
    if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &terminalModes);
    // Keys typed into the terminal while the game ran were meant for it.
    tcflush(STDIN_FILENO, TCIFLUSH);
    char reason[512];
    ssize_t got = read(failure[0], reason, sizeof(reason));
    close(failure[0]);
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (got > 0) {
        end.how = ProgramEnd::How::NotStarted;
        end.failure.assign(reason, static_cast<size_t>(got));
    } else if (WIFSIGNALED(status)) {
        end.how = ProgramEnd::How::Signalled;
        end.code = WTERMSIG(status);
    } else {
        end.code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
    if (end.output.size() > PROGRAM_OUTPUT_KEPT) end.output.erase(0, end.output.size() - PROGRAM_OUTPUT_KEPT);
    return end;
}
