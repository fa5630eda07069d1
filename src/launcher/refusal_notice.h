// Why Enter starts nothing, shown over the screen until the next key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Draws the whole reason in a frame over the screen, wrapped to its width,
// and waits for a key or a click, which does nothing else; the caller
// puts the screen back. A mouse, when there is one, may answer too.
void showRefusal(uint16_t withoutMouse, const std::string& reason);
// The same frame under another heading (" The game ended "), each
// paragraph wrapped on rows of its own; the code of the key that closed it
// (0 for an extended key or a click).
uint8_t showNotice(uint16_t withoutMouse, const char* heading, const std::vector<std::string>& paragraphs);
