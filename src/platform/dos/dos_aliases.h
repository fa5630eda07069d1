// The DOS names of a directory's host names.
#pragma once
#include <string>
#include <vector>

// DOS names for a set of host names: valid 8.3 names stand for themselves,
// upper-cased; the rest get aliases numbered in bytewise order of the
// host names. Returned in the order of the input.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames);
// The same, clear of DOS names already taken.
std::vector<std::string> assignDosNamesBeside(const std::vector<std::string>& hostNames, const std::vector<std::string>& takenNames);
