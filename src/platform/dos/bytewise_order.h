// Names in the order of their bytes.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The indexes of the names in bytewise order of their bytes; equal names
// keep the order of their indexes.
std::vector<size_t> bytewiseOrder(const std::vector<std::string>& names);

// Names taken in such an order are read from anywhere in memory, and in a
// large directory each would be a miss of the processor's cache: the name
// a few steps ahead is asked for while the one at the place is worked on.
constexpr size_t NAMES_READ_AHEAD = 8;
inline void readNameAhead(const std::vector<std::string>& names, const std::vector<size_t>& order, size_t place) {
    if (place + NAMES_READ_AHEAD < order.size()) __builtin_prefetch(&names[order[place + NAMES_READ_AHEAD]]);
}
