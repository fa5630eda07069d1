// The files marked to be played together, in the order they were marked.
#pragma once
#include <string>
#include <vector>

// Host paths, so that a mark holds when the page or the directory changes.
using MarkedFiles = std::vector<std::string>;
