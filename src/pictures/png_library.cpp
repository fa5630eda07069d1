/*
 * Fills the table of libpng functions on first use and keeps it, loaded or not, for the rest of
 * the run.
 */
#include "pictures/png_library.h"

#include "platform/host/shared_library.h"

namespace {

// The png_image functions taken below came with libpng 1.6, hence the 16.
constexpr char PNG_SONAME[] = "libpng16.so.16";

PngLibrary loadPng() {
    PngLibrary functions;
    LibrarySymbols library = symbolsOfLibrary(PNG_SONAME);
    library.take("png_image_begin_read_from_memory", functions.imageBeginReadFromMemory);
    library.take("png_image_finish_read", functions.imageFinishRead);
    library.take("png_image_free", functions.imageFree);
    functions.loaded = library.all;
    return functions;
}

} // namespace

const PngLibrary& libpng() {
    static const PngLibrary loaded = loadPng();
    return loaded;
}
