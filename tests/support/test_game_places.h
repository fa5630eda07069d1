#pragma once
#include <string>
#include <vector>

// The fixed game directories of the host, for the tests' own machine.
void setTestGamePlaces(const std::vector<std::string>& programs);
