#include "platform/host/shared_library.h"

#include <dlfcn.h>

// RTLD_LOCAL keeps each library's symbols to those who ask for them, and a
// library once loaded stays for the run, as a linked one would.
void* loadSharedLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

void* symbolOfLibrary(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

LibrarySymbols symbolsOfLibrary(const char* soname) {
    void* library = loadSharedLibrary(soname);
    return {library, library != nullptr};
}
