#pragma once
#include "analysis/wad_findings.h"
#include "platform/dos/dos.h"

#include <cstdint>

// Scans the THINGS lump of the level whose marker name stands at
// markerPosition and folds its play modes into the findings. False when
// a read came up short; what was read until then is folded all the same.
bool scanLevelThings(DosFile* file, uint32_t markerPosition, WadFindings& findings);
