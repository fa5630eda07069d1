#pragma once
#include <cstddef>

// Typed text stops at 77 characters, the width of the path row.
constexpr size_t PATH_TEXT_SIZE = 78;

// The path line editor on row 2; returns with the chosen directory current.
void chooseDirectory();
