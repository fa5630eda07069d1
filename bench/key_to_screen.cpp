// Key to screen: the CPU time Kerdal spends on a Down or Up key in a
// directory of real WADs, from the key's arrival to the screen update
// written to a pseudo-terminal, beside a program that answers each key
// with one 436-byte update. Each key is sent once the answer to the one
// before has come; the start-up is measured alone and taken off.
//
//   key_to_screen KERDAL FLOOR DIRECTORY [KEYS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int ROWS = 25;
constexpr int COLUMNS = 80;
constexpr int QUIET_MS = 2;
constexpr int START_QUIET_MS = 300;

// Reads what the program writes until it has been quiet for a while.
void drain(int master, int quietMs) {
    char buffer[65536];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, quietMs) <= 0) return;
        if (read(master, buffer, sizeof(buffer)) <= 0) return;
    }
}

struct CpuTime {
    double user = 0;
    double system = 0;
};

// Runs the program in an 80x25 pseudo-terminal, sends the keys, Esc and
// waits for its end: the CPU time it used, in microseconds.
CpuTime cpuMicrosecondsOf(const char* program, const char* directory, int keys) {
    winsize size{ROWS, COLUMNS, 0, 0};
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("KERDAL_DRIVES", "C=/", 1);
        if (chdir(directory) != 0) _exit(127);
        execl(program, program, directory, static_cast<char*>(nullptr));
        _exit(127);
    }
    drain(master, START_QUIET_MS);
    for (int i = 0; i < keys; ++i) {
        const char* key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
        if (write(master, key, 3) != 3) break;
        drain(master, QUIET_MS);
    }
    if (write(master, "\x1b", 1) != 1) std::perror("write");
    drain(master, START_QUIET_MS);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    close(master);
    auto micros = [](const timeval& time) { return time.tv_sec * 1e6 + time.tv_usec; };
    return {micros(usage.ru_utime), micros(usage.ru_stime)};
}

CpuTime perKey(const char* program, const char* directory, int keys) {
    CpuTime all = cpuMicrosecondsOf(program, directory, keys);
    CpuTime start = cpuMicrosecondsOf(program, directory, 0);
    return {(all.user - start.user) / keys, (all.system - start.system) / keys};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: key_to_screen KERDAL FLOOR DIRECTORY [KEYS]\n");
        return 2;
    }
    int keys = argc > 4 ? std::atoi(argv[4]) : 2000;
    CpuTime kerdal = perKey(argv[1], argv[3], keys);
    CpuTime floor = perKey(argv[2], argv[3], keys);
    double kerdalTotal = kerdal.user + kerdal.system, floorTotal = floor.user + floor.system;
    std::printf("%-44s %10.1f us %10.1f us %6.2fx\n", "key to screen (Down/Up, CPU per key)", kerdalTotal, floorTotal,
                kerdalTotal / floorTotal);
    std::printf("%-44s %10.1f us %10.1f us\n", "  of which in the kernel", kerdal.system, floor.system);
    return 0;
}
