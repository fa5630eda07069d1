// Analyses arbitrary bytes as a WAD file, as the panel does, then works out
// what it needs and its level names, as --info does: no crash, no hang, no
// read past the file, under the sanitizers.
#include "panel/panel_analysis.h"
#include "analysis_fixture.h"
#include "kerdal_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempTree* tree = new TempTree;
    // The analysis runs inside the temporary tree; the fuzzer reads and
    // writes its corpus by the paths it was given, relative to where it started.
    static int startDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    static bool started = false;
    if (!started) {
        resetTestRun();
        started = true;
    }
    analyseFixture(*tree, std::vector<uint8_t>(data, data + size));
    wadDetailsOf(lastWadAnalysis());
    if (startDirectory >= 0 && fchdir(startDirectory) != 0) std::abort();
    return 0;
}
