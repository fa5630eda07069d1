#pragma once
#include <cstdint>

// Fills the page from a fresh search of "*.WAD", skipping pageSkip files.
void scanPage(int32_t pageSkip);
