// The walk over a WAD's lump directory: what one analysis learns of a
// file, as a value that the panel, the report, the level screen, the status
// row and the launcher all take.
#pragma once
#include "analysis/surface_names.h"
#include "analysis/demo_lumps.h"
#include "analysis/game_flags.h"
#include "analysis/level_detection.h"
#include "analysis/wad_findings.h"
#include "analysis/wad_needs.h"
#include "analysis/level_names.h"
#include "analysis/text_title.h"

#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

enum class WalkEnd { Complete, NotOpened, ShortRead };

// The bytes of a pk3's map WADs one analysis inflates to read; the maps
// past it give their level names alone.
constexpr uint64_t PK3_MAPS_READ_BYTES = 64ull << 20;

// What is worked out of a WAD only where it is shown or used, never on
// the panel's own path: what the file needs and the names of its levels.
struct WadDetails {
    WadNeeds needs;
    std::map<std::string, LevelTitle> levelTitles; // by level
    // Every level a port plays, in directory order: the grid's, ExMy and
    // MAPnn past it, and the markers a map list names.
    std::vector<LevelMap> maps;
    TextTitle text; // of the text file beside it
    std::string dehackedBeside; // the host path of a .deh or .bex of its stem beside it, or empty
    std::vector<DemoLump> demos; // in directory order
    // The fewest deathmatch starts of a level that has two or more, counted
    // whole; 0 for none. The panel's one-byte count keeps its own rules.
    uint32_t deathmatchStarts = 0;
};

// Everything one analysis learnt about a file; the panel shows the same.
struct WadAnalysis {
    std::string hostPath;            // the file read: a DOS path read back later could name another file
    WadFindings findings{};
    GameFlags games;                 // a file not read to its end fits neither game
    std::vector<std::string> levels; // each level once, in directory order
    std::vector<LevelMap> maps;      // every level marker, in directory order
    WalkEnd end = WalkEnd::NotOpened;
    std::string openFailure;         // why it could not be opened, when it could not
    WadKind kind = WadKind::NotWad;  // by its first four bytes; a pk3 is an add-on as a PWAD is
    std::string partlyRead;          // what was left unread, too large to analyse fully, or empty
    // The details, read from the file the first time they are asked for.
    std::shared_ptr<const WadDetails> details;
    // Likewise the textures and flats its levels name and it defines.
    std::shared_ptr<const WadSurfaces> surfaces = {};
};

inline bool hasWadSignature(const WadAnalysis& analysis) { return analysis.kind != WadKind::NotWad; }

// Analyses the file of that DOS name in the current directory.
WadAnalysis analyseWadFile(const std::string& fileName);
// Analyses the file of that host path.
WadAnalysis analyseHostFile(const std::string& hostPath);
// Analyses the file of that DOS name with the details of a WAD worked out
// at once, from the same read of its directory: for a caller that shows
// them all.
WadAnalysis analyseWadFileWithDetails(const std::string& fileName);
// The verdict and the level names of the analysed file, worked out once:
// the first call reads the file again, later ones take what it found.
const WadDetails& wadDetailsOf(WadAnalysis& analysis);
// The levels, each followed by its name where it has one, blank-separated:
// what a search by level matches.
std::string levelsWithNames(const std::vector<std::string>& levels, const WadDetails& details);
// The textures and flats of the analysed file's levels and its own, read
// the first time they are asked for; none for a pk3.
const WadSurfaces& wadSurfacesOf(WadAnalysis& analysis);
// The textures and flats the file at the host path defines (an IWAD's).
WadSurfaces definedSurfacesOf(const std::string& hostPath);
// The DEHACKED file of the same stem beside the file of that host path
// (scythe.deh or SCYTHE.BEX beside scythe.wad), or empty.
std::string dehackedBesideOf(const std::string& hostPath);
