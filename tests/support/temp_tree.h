#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A temporary directory tree, removed when the test ends.
struct TempTree {
    std::string root;
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    std::string path(const std::string& relative) const;
    void makeDirectory(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& content) const;
    void writeFile(const std::string& relative, const std::vector<uint8_t>& content) const;
    // The whole of a file, or empty when it cannot be read.
    std::string readFile(const std::string& relative) const;
    // A file that may be run: mode 0755.
    void writeProgram(const std::string& relative, const std::string& content = "#!/bin/sh\n") const;
};

