// The analyses of the files shown last, and the one of the highlighted file.
#pragma once
#include "analysis/wad_walk.h"
#include "platform/dos/dos.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct KeptAnalysis {
    FileIdentity identity;
    std::shared_ptr<WadAnalysis> analysis;
    uint64_t lastUse = 0;
};

// The textures and flats an IWAD defines, kept while the file is unchanged.
struct KeptSurfaces {
    std::string hostPath;
    FileIdentity identity;
    std::shared_ptr<const WadSurfaces> surfaces;
};

struct Analyses {
    std::vector<KeptAnalysis> kept;
    // The analyses of the marked files, kept while their files are
    // unchanged: a start and each preview of the set read none again.
    std::vector<KeptAnalysis> ofMarks;
    uint64_t useCounter = 0;
    // Those of the IWADs the last starts looked at.
    std::vector<KeptSurfaces> ofIwads;
    // What the last analysis of the highlighted file found.
    std::shared_ptr<WadAnalysis> last = std::make_shared<WadAnalysis>();
    // The host path and identity the last listed file was found with, or
    // an empty path: the index keeps its row by them without a second look
    // at the file.
    std::string lastHostPath;
    FileIdentity lastIdentity;
};
