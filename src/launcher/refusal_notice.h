// Why Enter starts nothing, shown over the screen until the next key.
#pragma once
#include <string>

// Draws the whole reason in a frame over the screen, wrapped to its width,
// and waits for a key or a click, which does nothing else; the caller
// puts the screen back.
void showRefusal(const std::string& reason);
