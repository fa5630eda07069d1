#pragma once
#include "analysis/wad_findings.h"

// Classifies a lump by its name alone: content flags and game evidence.
void classifyLumpName(const char* lumpName, WadFindings& findings);
