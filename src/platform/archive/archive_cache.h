// The cache a start unpacks archive entries into: one directory for each
// entry as it stands, ARCHIVE-HASH under $XDG_CACHE_HOME/kerdal/archives,
// the hash of the archive's path and state and the entry's name, size and
// CRC; at most 2 GiB in all.
#pragma once
#include "platform/text/result.h"

#include <cstdint>
#include <string>

constexpr uint64_t ARCHIVE_CACHE_LIMIT = 2ull * 1024 * 1024 * 1024;

// Where the entry of that host path is unpacked to; empty when the path is
// no entry of an archive. Only the entry's own name is used, never its
// folders, so nothing is placed outside the entry's directory; a name too
// long for the host is cut, keeping its extension.
std::string unpackedPathOf(const std::string& entryHostPath);
// Unpacks the entry there, unless it is there whole already: written under
// a temporary name and renamed once complete, the oldest archives' files
// removed first when the cache would pass its limit.
Result<std::string> unpackArchiveEntry(const std::string& entryHostPath);
