/*
 * Binds libzip at run time into one table of function pointers, filled on the first call of the
 * accessor and shared by its callers from then on.
 */
#include "platform/archive/zip_library.h"

#include "platform/host/shared_library.h"

namespace {

constexpr char ZIP_SONAME[] = "libzip.so.4";

ZipLibrary loadZip() {
    ZipLibrary functions;
    LibrarySymbols library = symbolsOfLibrary(ZIP_SONAME);
    library.take("zip_fdopen", functions.fdopen);
    library.take("zip_discard", functions.discard);
    library.take("zip_error_init_with_code", functions.errorInitWithCode);
    library.take("zip_error_strerror", functions.errorStrerror);
    library.take("zip_error_fini", functions.errorFini);
    library.take("zip_strerror", functions.strerror);
    library.take("zip_get_num_entries", functions.getNumEntries);
    library.take("zip_get_name", functions.getName);
    library.take("zip_name_locate", functions.nameLocate);
    library.take("zip_stat_init", functions.statInit);
    library.take("zip_stat_index", functions.statIndex);
    library.take("zip_file_get_external_attributes", functions.fileGetExternalAttributes);
    library.take("zip_fopen_index", functions.fopenIndex);
    library.take("zip_fread", functions.fread);
    library.take("zip_fclose", functions.fclose);
    library.take("zip_file_strerror", functions.fileStrerror);
    // One flag stands for the whole table: callers test it once before using a pointer, as
    // openArchive does.
    functions.loaded = library.all;
    return functions;
}

} // namespace

const ZipLibrary& libzip() {
    // A function's static is initialised once, even with several threads calling. A failed load is
    // kept as well, so a libzip installed meanwhile is found only by the next run.
    static const ZipLibrary loaded = loadZip();
    return loaded;
}
