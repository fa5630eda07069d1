// Every program these tests start, in a pseudo-terminal or not, inherits
// a cache home where nothing can be made, no index and no idgames archive: --info --json keeps
// what it analyses in the index of the cache home, and no test may write
// to the real home directory. A test that wants either names its own.
#include <cstdlib>

namespace {

const bool homeKeptApart = [] {
    setenv("XDG_CACHE_HOME", "/dev/null/kerdal-test-cache", 1);
    setenv("KERDAL_INDEX", "", 1);
    setenv("KERDAL_IDGAMES_API", "", 1);
    setenv("KERDAL_IDGAMES_MIRRORS", "", 1);
    return true;
}();

} // namespace
