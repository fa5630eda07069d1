/*
 * Spreads numbered items over forked processes and gathers their results through one pipe per
 * process. A child runs its share and writes each result as a frame of item number, length and
 * bytes; the parent polls the pipes, collects the pieces in each worker's pending text and hands
 * on whole frames. A pipe's end tells the parent that its child has finished, so every process
 * must close the pipe ends it does not use.
 */
#include "platform/host/host_workers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t FRAME_HEAD = 8; // the item and the length, 4 bytes each

// One write to a pipe may take only part of the bytes, so it goes on from where the last one
// stopped.
bool writeAll(int descriptor, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The lowest byte goes first, as wordAt expects: 258 becomes 2, 1, 0, 0.
void putWord(std::string& frame, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t wordAt(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// With 10 items and a step of 3, the child starting at 1 does 1, 4 and 7. It leaves by _exit so
// that the parent's exit handlers and stdio buffers, copied by fork, are not run or flushed again.
[[noreturn]] void workAndExit(int output, size_t first, size_t step, size_t items,
                              const std::function<std::string(size_t)>& work) {
    for (size_t item = first; item < items; item += step) {
        std::string result = work(item);
        std::string frame;
        putWord(frame, static_cast<uint32_t>(item));
        putWord(frame, static_cast<uint32_t>(result.size()));
        if (!writeAll(output, frame.data(), frame.size()) || !writeAll(output, result.data(), result.size())) _exit(1);
    }
    _exit(0);
}

struct Worker {
    pid_t pid;
    int input;
    std::string pending;
};

// Hands on every whole frame of what came, keeping the rest.
void takeFrames(Worker& worker, const std::function<void(size_t, const std::string&)>& take) {
    while (worker.pending.size() >= FRAME_HEAD) {
        uint32_t length = wordAt(worker.pending, 4);
        // A read may end in mid-frame: with a length of 100, nothing is taken until 108 bytes are
        // there.
        if (worker.pending.size() < FRAME_HEAD + length) return;
        take(wordAt(worker.pending, 0), worker.pending.substr(FRAME_HEAD, length));
        worker.pending.erase(0, FRAME_HEAD + length);
    }
}

} // namespace

int processorsAvailable() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

bool shareAmongWorkers(size_t items, int workers, const std::function<std::string(size_t item)>& work,
                       const std::function<void(size_t item, const std::string& result)>& take) {
    std::vector<Worker> started;
    size_t count = static_cast<size_t>(std::max(1, std::min(workers, MOST_WORKERS)));
    // No more processes than items are started; with no items the loop is skipped and the call
    // succeeds.
    for (size_t i = 0; i < count && i < items; ++i) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) break;
        // Text still buffered would be copied into the child and could be printed twice.
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            close(ends[0]);
            close(ends[1]);
            break;
        }
        if (pid == 0) {
            close(ends[0]);
            for (const Worker& other : started) close(other.input);
            workAndExit(ends[1], i, count, items, work);
        }
        // While the parent held this write end, the pipe would never report its end.
        close(ends[1]);
        started.push_back({pid, ends[0], {}});
    }
    if (started.size() < count && started.size() < items) {
        // A share no process took would be lost: the started ones are stopped and nothing counts.
        for (Worker& worker : started) {
            kill(worker.pid, SIGKILL);
            close(worker.input);
            waitpid(worker.pid, nullptr, 0);
        }
        return false;
    }
    std::vector<pollfd> waiting;
    for (const Worker& worker : started) waiting.push_back({worker.input, POLLIN, 0});
    size_t open = started.size();
    char buffer[65536];
    while (open > 0) {
        if (poll(waiting.data(), waiting.size(), -1) < 0 && errno != EINTR) break;
        for (size_t i = 0; i < waiting.size(); ++i) {
            // A closed pipe may raise only POLLHUP, so any event leads to a read.
            if (waiting[i].fd < 0 || waiting[i].revents == 0) continue;
            ssize_t got = read(waiting[i].fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(waiting[i].fd);
                // poll passes over negative descriptors; keeping the entry lets waiting[i] and
                // started[i] stay paired.
                waiting[i].fd = -1;
                --open;
                continue;
            }
            started[i].pending.append(buffer, static_cast<size_t>(got));
            takeFrames(started[i], take);
        }
    }
    for (Worker& worker : started) waitpid(worker.pid, nullptr, 0);
    return true;
}
