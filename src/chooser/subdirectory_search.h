#pragma once
#include <string>

// The name of the k-th subdirectory (counted from 1) of the current
// directory, found by a fresh search; false when there is none.
bool findSubdirectory(unsigned number, std::string& name);
