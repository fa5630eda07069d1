// pixman, loaded at the first picture drawn in quadrant characters: it
// scales the pixels down to four dots a cell. The functions keep pixman's
// own types.
#pragma once
#include <pixman.h>

struct PixmanLibrary {
    bool loaded = false;
    decltype(&pixman_image_create_bits) imageCreateBits = nullptr;
    decltype(&pixman_image_unref) imageUnref = nullptr;
    decltype(&pixman_transform_init_scale) transformInitScale = nullptr;
    decltype(&pixman_image_set_transform) imageSetTransform = nullptr;
    decltype(&pixman_filter_create_separable_convolution) filterCreateSeparableConvolution = nullptr;
    decltype(&pixman_image_set_filter) imageSetFilter = nullptr;
    decltype(&pixman_image_set_repeat) imageSetRepeat = nullptr;
    decltype(&pixman_image_composite32) imageComposite32 = nullptr;
};

// The library's functions, loaded on the first call; `loaded` is false
// when pixman is not installed, and then libchafa draws every picture.
const PixmanLibrary& pixman();
