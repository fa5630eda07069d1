/*
 * Runs an Xvfb server as a child process for as long as a VirtualDisplay lives, and reads command
 * lines and executables of processes from /proc. The constructor learns the display number over a
 * pipe and keeps it in name, which stays empty on failure; windowTree builds its xwininfo command
 * from that name, so it needs an available display. Both waiting functions share one polling loop
 * over commandLineOf.
 */
#include "virtual_display.h"

#include "recording_game.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

VirtualDisplay::VirtualDisplay() {
    if (system("command -v Xvfb >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1") != 0) return;
    int report[2];
    if (pipe(report) != 0) return;
    server = fork();
    if (server == 0) {
        close(report[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(report[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               nullptr);
        // Reached only when execlp fails; _exit skips the exit handlers and stdio buffers
        // inherited from the test process.
        _exit(127);
    }
    // While the parent held this write end, the read below would never meet end of file if the
    // child died without reporting a number.
    close(report[1]);
    std::string number;
    char c;
    while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
    close(report[0]);
    if (!number.empty()) name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // A failed fork leaves -1 here, and kill(-1) would signal every process the user may signal.
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

std::string VirtualDisplay::windowTree() const {
    std::string command = "xwininfo -root -tree -display " + name + " 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

std::string commandLineOf(pid_t pid) {
    std::string raw = readTextFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : raw)
        if (c == '\0') c = ' ';
    return raw;
}

namespace {

template <typename Wanted>
std::string commandLineOnce(pid_t pid, Wanted wanted) {
    std::string seen = commandLineOf(pid);
    // At most 1000 / 20 = 50 sleeps; a first reading that is already wanted costs none.
    for (int waited = 0; !wanted(seen) && waited < 1000; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seen = commandLineOf(pid);
    }
    return seen;
}

} // namespace

std::string commandLineWhenItIs(pid_t pid, const std::string& expected) {
    return commandLineOnce(pid, [&](const std::string& seen) { return seen == expected; });
}

std::string commandLineWhenItHolds(pid_t pid, const std::string& part) {
    return commandLineOnce(pid, [&](const std::string& seen) { return seen.find(part) != std::string::npos; });
}

std::string executableOf(pid_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}
