// What the launcher knows of the file before it starts anything: whether
// it is a WAD at all, an IWAD, and what it needs of a port.
#pragma once
#include "analysis/wad_needs.h"
#include "platform/host/source_ports.h"

#include <string>

enum class WadKind { NotWad, Iwad, Pwad };

// By its first four bytes; a file that cannot be read is no WAD.
WadKind wadKindOf(const std::string& dosPath);
// The verdict on the file that the last analysis read, named by its DOS
// path, for the game it is started for.
PortNeeds needsOfAnalysedFile(const std::string& dosPath, bool forDoom1);
// The same from a verdict already worked out.
PortNeeds portNeedsOf(const std::string& dosPath, const WadNeeds& verdict);
// The file's own host name, as messages name it.
std::string hostFileNameOf(const std::string& dosPath);
