// Tests set PATH, HOME, DOOMWADDIR and the like for the runs they script.
// Each test is given back the environment it started with, so that one
// binary runs them all as each runs alone: a PATH left by one test must not
// make a later one skip or pass for the wrong reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> environmentNow() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

void restoreEnvironment(const std::vector<std::string>& entries) {
    if (environmentNow() == entries) return;
    clearenv();
    for (const std::string& entry : entries) {
        size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
}

class EnvironmentPerTest : public testing::EmptyTestEventListener {
    std::vector<std::string> atStart;
    void OnTestStart(const testing::TestInfo&) override { atStart = environmentNow(); }
    void OnTestEnd(const testing::TestInfo&) override { restoreEnvironment(atStart); }
};

const bool environmentRestoredAfterEachTest = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentPerTest);
    return true;
}();

} // namespace
