#pragma once
#include <cstdint>

// Analyses the WAD of the page entry and fills the info panel.
void analyseWad(uint16_t index);
