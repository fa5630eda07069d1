// Analyses arbitrary bytes as a WAD file: no crash, no hang, no read past
// the file, under the sanitizers.
#include "analysis_fixture.h"
#include "kerdal_harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempTree* tree = new TempTree;
    static bool started = false;
    if (!started) {
        resetTestRun();
        started = true;
    }
    analyseFixture(*tree, std::vector<uint8_t>(data, data + size));
    return 0;
}
