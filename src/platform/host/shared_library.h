// Libraries that only some runs need (pictures, zips, the stores, the
// archive's fetches) are loaded at their first use rather than linked: a
// start that needs none of them then pays nothing for loading and
// relocating them and what they pull in.
#pragma once

// The library of that soname, loaded once for the run; null when it is
// not installed.
void* loadSharedLibrary(const char* soname);
// The address of the library's symbol, or of one of the libraries it
// pulled in; null when none has it.
void* symbolOfLibrary(void* library, const char* name);

// Takes a library's functions one by one, remembering whether every one
// was there.
struct LibrarySymbols {
    void* library = nullptr;
    bool all = false;

    template <typename Function>
    void take(const char* name, Function& function) {
        function = reinterpret_cast<Function>(symbolOfLibrary(library, name));
        all = all && function != nullptr;
    }
};
// The library loaded, ready to take its functions; `all` is false at once
// when it is not installed.
LibrarySymbols symbolsOfLibrary(const char* soname);
