// Key to screen: the CPU time Kerdal spends on a Down or Up key in a
// directory, from the key's arrival to the screen update written to a
// pseudo-terminal, and the time from the key to the update's last byte,
// beside a program that answers each key with one 436-byte update. Each
// key is sent once the answer to the one before has come. The CPU time is
// the kernel's count of the program's time on a processor
// (/proc/PID/schedstat) before and after the keys, so start-up never
// counts. Rounds of the two programs interleave; each figure is printed as
// the minimum and median of the rounds, and an impossible one fails.
//
//   key_to_screen KERDAL FLOOR DIRECTORY [KEYS [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ROWS = 25;
constexpr int COLUMNS = 80;
constexpr int QUIET_MS = 2;
constexpr int START_QUIET_MS = 300;
using Clock = std::chrono::steady_clock;

// Reads what the program writes until it has been quiet for a while; the
// moment the last bytes came.
Clock::time_point drain(int master, int quietMs) {
    char buffer[65536];
    Clock::time_point last = Clock::now();
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, quietMs) <= 0) return last;
        if (read(master, buffer, sizeof(buffer)) <= 0) return last;
        last = Clock::now();
    }
}

// Nanoseconds the process has spent on a processor.
long long cpuNanosecondsOf(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/schedstat");
    long long nanoseconds = -1;
    stat >> nanoseconds;
    return nanoseconds;
}

struct Round {
    double cpuMicroseconds; // per key
    double latencyMicroseconds; // median of the keys
};

Round runRound(const char* program, const std::string& directory, int keys) {
    winsize size{ROWS, COLUMNS, 0, 0};
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("KERDAL_DRIVES", "C=/", 1);
        // What is played is not remembered: the rounds write nothing to the home directory.
        setenv("KERDAL_STATE", "", 1);
        if (chdir(directory.c_str()) != 0) _exit(127);
        execl(program, program, directory.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    drain(master, START_QUIET_MS);
    long long before = cpuNanosecondsOf(child);
    std::vector<double> latencies;
    for (int i = 0; i < keys; ++i) {
        const char* key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
        Clock::time_point sent = Clock::now();
        if (write(master, key, 3) != 3) break;
        Clock::time_point last = drain(master, QUIET_MS);
        latencies.push_back(std::chrono::duration<double, std::micro>(last - sent).count());
    }
    long long after = cpuNanosecondsOf(child);
    if (write(master, "\x1b", 1) != 1) std::perror("write");
    drain(master, START_QUIET_MS);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    std::sort(latencies.begin(), latencies.end());
    double latency = latencies.empty() ? -1 : latencies[latencies.size() / 2];
    double cpu = before < 0 || after < before ? -1 : (after - before) / 1000.0 / keys;
    return {cpu, latency};
}

double minimum(std::vector<double> values) { return *std::min_element(values.begin(), values.end()); }
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool printLine(const char* label, const std::vector<double>& kerdal, const std::vector<double>& floor) {
    bool possible = minimum(kerdal) > 0 && minimum(floor) > 0;
    std::printf("%-44s %10.1f us %10.1f us %6.2fx   (min %.1f / %.1f us)\n", label, median(kerdal), median(floor),
                median(kerdal) / median(floor), minimum(kerdal), minimum(floor));
    if (!possible) std::fprintf(stderr, "key_to_screen: %s: a figure of zero or less, the measure failed\n", label);
    return possible;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: key_to_screen KERDAL FLOOR DIRECTORY [KEYS [ROUNDS]]\n");
        return 2;
    }
    // The programs start in the directory: every path is made absolute first.
    std::string paths[3];
    for (int i = 0; i < 3; ++i) {
        char* absolute = realpath(argv[i + 1], nullptr);
        if (absolute == nullptr) {
            std::perror(argv[i + 1]);
            return 2;
        }
        paths[i] = absolute;
        std::free(absolute);
    }
    const std::string& directory = paths[2];
    int keys = argc > 4 ? std::atoi(argv[4]) : 1000;
    int rounds = argc > 5 ? std::atoi(argv[5]) : 5;
    std::vector<double> kerdalCpu, floorCpu, kerdalLatency, floorLatency;
    for (int round = 0; round < std::max(rounds, 1); ++round) {
        Round kerdal = runRound(paths[0].c_str(), directory, keys);
        Round floor = runRound(paths[1].c_str(), directory, keys);
        kerdalCpu.push_back(kerdal.cpuMicroseconds);
        floorCpu.push_back(floor.cpuMicroseconds);
        kerdalLatency.push_back(kerdal.latencyMicroseconds);
        floorLatency.push_back(floor.latencyMicroseconds);
    }
    std::string name = directory.substr(directory.rfind('/') + 1);
    bool cpu = printLine(("CPU per Down/Up key, " + name).c_str(), kerdalCpu, floorCpu);
    bool latency = printLine(("key to last byte of the update, " + name).c_str(), kerdalLatency, floorLatency);
    return cpu && latency ? 0 : 1;
}
