#pragma once
#include <cstdint>

// Start directory, configuration, listing directory, mouse, screen and the
// first page with its first file analysed.
void startUp();
void drawHeader(uint16_t withoutMouse);
