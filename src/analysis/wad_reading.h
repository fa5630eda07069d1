#pragma once
#include "platform/dos/dos.h"

#include <cstdint>

// Little-endian reads at absolute positions; false on a short read.
bool readWadLong(DosFile* file, uint32_t position, uint32_t& value);
// The 8 name bytes at the position into a buffer of LUMP_NAME_BUFFER_SIZE
// whose last byte stays 0.
bool readLumpName(DosFile* file, uint32_t position, char* name);
