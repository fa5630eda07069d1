// Names in the order of their bytes.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The indexes of the names in bytewise order of their bytes; equal names
// keep the order of their indexes.
std::vector<size_t> bytewiseOrder(const std::vector<std::string>& names);
