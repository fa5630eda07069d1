// zlib, loaded at the first gzipped listing read: a run that reads none
// never loads it. The functions keep zlib's own types.
#pragma once
#include <zlib.h>

struct ZlibLibrary {
    bool loaded = false;
    decltype(&gzopen) open = nullptr;
    decltype(&gzread) read = nullptr;
    decltype(&gzclose) close = nullptr;
};

// The library's functions, loaded on the first call; `loaded` is false
// when zlib is not installed, and then no listing unpacks.
const ZlibLibrary& zlib();
