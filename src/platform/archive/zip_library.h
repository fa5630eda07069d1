// libzip, loaded at the first zip opened: a run that opens none never
// loads it, nor the compression and crypto libraries it pulls in. The
// functions keep libzip's own types.
#pragma once
#include <zip.h>

struct ZipLibrary {
    bool loaded = false;
    decltype(&zip_fdopen) fdopen = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_error_init_with_code) errorInitWithCode = nullptr;
    decltype(&zip_error_strerror) errorStrerror = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_strerror) strerror = nullptr;
    decltype(&zip_get_num_entries) getNumEntries = nullptr;
    decltype(&zip_get_name) getName = nullptr;
    decltype(&zip_name_locate) nameLocate = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_file_get_external_attributes) fileGetExternalAttributes = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    decltype(&zip_file_strerror) fileStrerror = nullptr;
};

// The library's functions, loaded on the first call; `loaded` is false
// when libzip is not installed, and then no zip can be opened.
const ZipLibrary& libzip();
