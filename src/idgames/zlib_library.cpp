/*
 * Looks up the three gz functions in the shared library once per run and hands every caller the
 * same table, usable only when all three were found.
 */
#include "idgames/zlib_library.h"

#include "platform/host/shared_library.h"

namespace {

constexpr char ZLIB_SONAME[] = "libz.so.1";

ZlibLibrary loadZlib() {
    ZlibLibrary functions;
    LibrarySymbols library = symbolsOfLibrary(ZLIB_SONAME);
    library.take("gzopen", functions.open);
    library.take("gzread", functions.read);
    library.take("gzclose", functions.close);
    functions.loaded = library.all;
    return functions;
}

} // namespace

const ZlibLibrary& zlib() {
    static const ZlibLibrary loaded = loadZlib();
    return loaded;
}
