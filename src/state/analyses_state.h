// The analyses of the files shown last, and the one of the highlighted file.
#pragma once
#include "analysis/wad_walk.h"
#include "platform/dos/dos.h"

#include <cstdint>
#include <memory>
#include <vector>

struct KeptAnalysis {
    FileIdentity identity;
    std::shared_ptr<WadAnalysis> analysis;
    uint64_t lastUse = 0;
};

struct Analyses {
    std::vector<KeptAnalysis> kept;
    uint64_t useCounter = 0;
    // What the last analysis of the highlighted file found.
    std::shared_ptr<WadAnalysis> last = std::make_shared<WadAnalysis>();
};
