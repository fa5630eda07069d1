/*
 * Looks up the pixman functions by name in the shared library, once, and hands out the same table
 * from then on. Callers must test `loaded` before they call through a pointer.
 */
#include "pictures/pixman_library.h"

#include "platform/host/shared_library.h"

namespace {

// The number is that of the binary interface, which has to fit the types taken from pixman.h.
constexpr char PIXMAN_SONAME[] = "libpixman-1.so.0";

PixmanLibrary loadPixman() {
    PixmanLibrary functions;
    LibrarySymbols library = symbolsOfLibrary(PIXMAN_SONAME);
    library.take("pixman_image_create_bits", functions.imageCreateBits);
    library.take("pixman_image_unref", functions.imageUnref);
    library.take("pixman_transform_init_scale", functions.transformInitScale);
    library.take("pixman_image_set_transform", functions.imageSetTransform);
    library.take("pixman_filter_create_separable_convolution", functions.filterCreateSeparableConvolution);
    library.take("pixman_image_set_filter", functions.imageSetFilter);
    library.take("pixman_image_set_repeat", functions.imageSetRepeat);
    library.take("pixman_image_composite32", functions.imageComposite32);
    functions.loaded = library.all;
    return functions;
}

} // namespace

const PixmanLibrary& pixman() {
    // A failed load is kept as well: later calls do not try again.
    static const PixmanLibrary loaded = loadPixman();
    return loaded;
}
