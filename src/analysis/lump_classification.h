#pragma once
#include "analysis/game_flags.h"
#include "analysis/wad_findings.h"

#include <cstdint>
#include <string_view>

// Classifies a lump by its name alone: content flags and game evidence.
void classifyLumpName(const char* lumpName, WadFindings& findings, GameFlags& games);
// The same for a name as one little-endian value, zero after its end.
void classifyLumpNameValue(uint64_t name, WadFindings& findings, GameFlags& games);
// A lump name as one little-endian value: its bytes up to the first zero
// byte or the eighth byte, zero after its end. The one reading of a name,
// for the 8-byte field of a directory entry (read whole, as its bytes after
// the end may be anything) and for shorter names alike.
uint64_t lumpNameValue(std::string_view name);
