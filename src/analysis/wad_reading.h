#pragma once
#include "platform/dos/dos.h"

#include <cstdint>

// Little-endian reads at absolute positions; false on a short read.
bool readWadLong(DosFile* file, uint32_t position, uint32_t& value);
bool readWadShort(DosFile* file, uint32_t position, uint16_t& value);
