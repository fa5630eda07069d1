// Work shared among processes forked from this one: each takes every n-th
// item, and what it makes of each comes back to this process as it is
// done. A process's memory is its own, so work that keeps state of the
// process (the DOS view of the host) runs in each as it would alone.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

constexpr int MOST_WORKERS = 8;

// How many processors this process may run on.
int processorsAvailable();
// Runs work(item) for each of the items in that many forked processes and
// hands each result to take(item, result) here, in the order they come.
// False when no process could be started: nothing was done.
bool shareAmongWorkers(size_t items, int workers, const std::function<std::string(size_t item)>& work,
                       const std::function<void(size_t item, const std::string& result)>& take);
