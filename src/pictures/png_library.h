// libpng, loaded at the first PNG picture decoded: a run that decodes none
// never loads it. The functions keep libpng's own types.
#pragma once
#include <png.h>

struct PngLibrary {
    bool loaded = false;
    decltype(&png_image_begin_read_from_memory) imageBeginReadFromMemory = nullptr;
    decltype(&png_image_finish_read) imageFinishRead = nullptr;
    decltype(&png_image_free) imageFree = nullptr;
};

// The library's functions, loaded on the first call; `loaded` is false
// when libpng is not installed, and then no PNG decodes.
const PngLibrary& libpng();
