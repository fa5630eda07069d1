#pragma once
#include "analysis/wad_findings.h"

#include <cstdint>

// Classifies a lump by its name alone: content flags and game evidence.
void classifyLumpName(const char* lumpName, WadFindings& findings);
// The same for a name as one little-endian value, zero after its end.
void classifyLumpNameValue(uint64_t name, WadFindings& findings);
// That value of the 8-byte name field of a directory entry.
uint64_t lumpNameValueOfField(const char* field);
