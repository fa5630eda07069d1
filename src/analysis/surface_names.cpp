/*
 * Collects the texture and flat names a WAD defines and those its levels use, so that
 * missingSurfaces can list what no given definition holds. readWadSurfaces takes one pass over the
 * lump directory for definitions, sorts them, then reads the levels in binary or UDMF form. Both
 * steps draw on one byte budget, and surfaces.cut records that something was left out. Names from
 * both sides are folded to upper case, so plain string comparison is enough to match them.
 */
#include "analysis/surface_names.h"

#include "analysis/lump_bytes.h"
#include "analysis/udmf_blocks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace {

constexpr size_t SIDEDEF_SIZE = 30;
// A sidedef starts with two 16-bit offsets, hence the first name at 4; three names of eight bytes
// run to 28, and the sector number fills the last two bytes.
constexpr size_t SIDEDEF_TEXTURES[] = {4, 12, 20};
constexpr size_t SECTOR_SIZE = 26;
// Floor flat, then ceiling flat, after the two 16-bit heights.
constexpr size_t SECTOR_FLATS[] = {4, 12};
constexpr size_t NAME_LENGTH = 8;
constexpr char NO_TEXTURE[] = "-";

// An eight-byte name as the ports compare it: up to its first NUL, upper case.
std::string surfaceName(std::string_view bytes, size_t at) {
    // substr throws when at lies beyond the bytes, so callers check their offsets first.
    std::string name(bytes.substr(at, NAME_LENGTH));
    // A name that fills all eight bytes, such as STARTAN3, has no NUL: find gives npos and the
    // whole name stays.
    name = name.substr(0, name.find('\0'));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Lump names take the same form as surface names, so a lump between markers can be stored directly
// as a definition. All eight bytes of lump.name are viewed, whatever the name's length.
std::string lumpName(const LumpInfo& lump) { return surfaceName(std::string_view(lump.name, NAME_LENGTH), 0); }

// What is left of the budget, and whether a lump of that size still fits.
bool takeFromBudget(uint32_t& budget, uint32_t size) {
    // Comparing before subtracting keeps the unsigned budget from wrapping. A refusal leaves it
    // unchanged, so a smaller lump may still fit later.
    if (size > budget) return false;
    budget -= size;
    return true;
}

// Of a file's own definitions, so many names of each kind are kept at most.
constexpr size_t MOST_DEFINED_NAMES = 65536;

// A UDMF name as the ports compare it: upper case, at most this long.
constexpr size_t LONGEST_UDMF_NAME = 64;

std::string upperCased(std::string_view text) {
    std::string name(text.substr(0, LONGEST_UDMF_NAME));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// A level naming more textures or flats than this is no level a port
// plays; the rest of its names are not kept.
constexpr size_t MOST_NAMES_OF_A_LEVEL = 4096;

// Once the set is full, a name it already holds loses nothing and leaves cut alone; only a new
// name sets it.
void addToSet(std::set<std::string>& names, std::string name, bool& cut) {
    if (names.size() < MOST_NAMES_OF_A_LEVEL) names.insert(std::move(name));
    else cut = cut || names.count(name) == 0;
}

void readLevel(LumpReader& reader, const LevelMap& map, uint32_t& budget, WadSurfaces& surfaces) {
    LevelSurfaces level;
    level.level = map.level;
    std::set<std::string> textures;
    std::set<std::string> flats;
    // The span counts from the marker itself: marker 10 with span 11 looks at lumps 11 to 20. The
    // directory's end limits a span that would run past it.
    size_t end = std::min<size_t>(lumpCount(reader), size_t{map.markerIndex} + map.span);
    for (size_t index = map.markerIndex + 1; index < end; ++index) {
        LumpInfo lump = lumpAt(reader, index);
        bool sides = std::strcmp(lump.name, "SIDEDEFS") == 0;
        bool sectors = std::strcmp(lump.name, "SECTORS") == 0;
        if (!sides && !sectors) continue;
        if (!takeFromBudget(budget, lump.size)) {
            // The level is still added below with the names gathered so far; the cut flag then
            // keeps readWadSurfaces from starting another.
            surfaces.cut = true;
            break;
        }
        std::string bytes = readLump(reader, lump, lump.size);
        size_t record = sides ? SIDEDEF_SIZE : SECTOR_SIZE;
        // An incomplete record at the end is ignored: 65 bytes of SIDEDEFS give records at 0 and
        // 30, and the last five bytes are not read.
        for (size_t at = 0; at + record <= bytes.size(); at += record) {
            if (sides) {
                for (size_t offset : SIDEDEF_TEXTURES)
                    if (std::string name = surfaceName(bytes, at + offset); name != NO_TEXTURE)
                        addToSet(textures, std::move(name), surfaces.cut);
            } else {
                for (size_t offset : SECTOR_FLATS) addToSet(flats, surfaceName(bytes, at + offset), surfaces.cut);
            }
        }
    }
    // The sets hand over each name once and in sorted order, which is also the order
    // missingSurfaces reports them in.
    level.textures.assign(textures.begin(), textures.end());
    level.flats.assign(flats.begin(), flats.end());
    surfaces.levels.push_back(std::move(level));
}

enum UdmfSurfaceBlock { UDMF_SIDEDEF_BLOCK, UDMF_SECTOR_BLOCK };

// The textures of the sidedefs and the flats of the sectors.
struct UdmfSurfaces {
    std::set<std::string> textures, flats;
    bool cut = false;

    // Despite its name, lower holds upper-case text, which is why the literals are in capitals.
    int kindOf(std::string_view name) const {
        std::string lower = upperCased(name);
        if (lower == "SIDEDEF") return UDMF_SIDEDEF_BLOCK;
        if (lower == "SECTOR") return UDMF_SECTOR_BLOCK;
        return UDMF_SKIP_BLOCK;
    }

    void field(int kind, std::string_view key, std::string_view value, bool quoted) {
        // Surface names are quoted strings in UDMF; numbers and keywords can be dropped before any
        // copying.
        if (!quoted) return;
        std::string field = upperCased(key);
        std::string name = upperCased(value);
        if (kind == UDMF_SIDEDEF_BLOCK && (field == "TEXTURETOP" || field == "TEXTUREMIDDLE" || field == "TEXTUREBOTTOM")) {
            if (name != NO_TEXTURE && !name.empty()) addToSet(textures, std::move(name), cut);
        } else if (kind == UDMF_SECTOR_BLOCK && (field == "TEXTUREFLOOR" || field == "TEXTURECEILING")) {
            addToSet(flats, std::move(name), cut);
        }
    }

    // Names are stored as each field arrives, so nothing is left to finish at a block's end.
    bool blockEnd(int) const { return true; }
};

// A UDMF level names its textures and flats in TEXTMAP, the lump after its marker.
void readUdmfLevel(LumpReader& reader, const LevelMap& map, uint32_t& budget, WadSurfaces& surfaces) {
    // A marker that is the last lump has no TEXTMAP after it; the level is then not added at all.
    if (size_t{map.markerIndex} + 1 >= lumpCount(reader)) return;
    LumpInfo lump = lumpAt(reader, map.markerIndex + 1);
    if (std::strcmp(lump.name, "TEXTMAP") != 0) return;
    if (!takeFromBudget(budget, lump.size)) {
        surfaces.cut = true;
        return;
    }
    std::string text = readLump(reader, lump, lump.size);
    UdmfSurfaces found;
    scanUdmfBlocks(text, found);
    surfaces.cut = surfaces.cut || found.cut;
    surfaces.levels.push_back({map.level, {found.textures.begin(), found.textures.end()}, {found.flats.begin(), found.flats.end()}});
}

// The names a TEXTURES lump defines: "Texture NAME, 64, 128 { ... }",
// WallTexture and Flat alike, "optional" after the kind, the name quoted
// or not. What stands in braces is passed over.
void readTexturesLumpNames(std::string_view text, WadSurfaces& surfaces) {
    // Only words at depth 0 count. In `Texture "SKY9", 64, 128 { ... }` the first word sets
    // pendingKind, SKY9 is stored and clears it, and the numbers find no kind waiting.
    size_t depth = 0;
    std::string pendingKind;
    for (size_t at = 0; at < text.size();) {
        char c = text[at];
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            // Without a further line end this becomes npos, which ends the loop.
            at = text.find('\n', at);
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            size_t end = text.find("*/", at + 2);
            at = end == std::string_view::npos ? text.size() : end + 2;
            continue;
        }
        if (c == '{' || c == '}') {
            // A stray closing brace stays at depth 0 instead of wrapping the unsigned count.
            depth = c == '{' ? depth + 1 : (depth > 0 ? depth - 1 : 0);
            pendingKind.clear();
            ++at;
            continue;
        }
        bool quotedName = c == '"';
        if (!quotedName && !(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '\\' || c == '[' || c == ']')) {
            if (c == ',') pendingKind.clear();
            ++at;
            continue;
        }
        size_t start = quotedName ? at + 1 : at;
        size_t end = start;
        if (quotedName) end = std::min(text.find('"', start), text.size());
        else
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || std::strchr("_-\\[]", text[end]) != nullptr)) ++end;
        std::string word = upperCased(text.substr(start, end - start));
        // A quoted string is stepped over whole, so braces or comment signs inside it have no
        // effect.
        at = quotedName ? end + 1 : end;
        if (depth > 0) continue;
        // Kinds are recognised only while none is pending, so `Texture Flat, 64, 64` defines a
        // texture called FLAT. Quoted words are taken as names, not keywords.
        if (pendingKind.empty() && !quotedName && (word == "TEXTURE" || word == "WALLTEXTURE" || word == "FLAT")) {
            pendingKind = word;
        } else if (!pendingKind.empty() && word == "OPTIONAL" && !quotedName) {
            continue;
        } else if (!pendingKind.empty()) {
            std::vector<std::string>& names = pendingKind == "FLAT" ? surfaces.flats : surfaces.textures;
            if (names.size() < MOST_DEFINED_NAMES) names.push_back(word);
            pendingKind.clear();
        }
    }
}

// The names of TEXTURE1 or TEXTURE2: a count, the offsets, and at each a
// texture whose first eight bytes are its name.
void readTextureNames(std::string_view bytes, std::vector<std::string>& names) {
    if (bytes.size() < 4) return;
    uint32_t count = lumpLongAt(bytes, 0);
    // The count is limited to the offsets the lump has room for: 20 bytes hold at most four,
    // whatever the count says.
    if (count > (bytes.size() - 4) / 4) count = static_cast<uint32_t>((bytes.size() - 4) / 4);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = lumpLongAt(bytes, 4 + size_t{i} * 4);
        // The offset is tested first so that the subtraction cannot wrap; an entry without eight
        // bytes for its name is skipped.
        if (offset < bytes.size() && bytes.size() - offset >= NAME_LENGTH && names.size() < MOST_DEFINED_NAMES)
            names.push_back(surfaceName(bytes, offset));
    }
}

bool isMarker(const std::string& name, char first, const char* suffix) {
    size_t length = std::strlen(suffix);
    // Something must precede the suffix, which also keeps the compare position from going below
    // zero. F_START, FF_START and F1_START all match.
    return !name.empty() && name[0] == first && name.size() > length && name.compare(name.size() - length, length, suffix) == 0;
}

void readDefinitions(LumpReader& reader, uint32_t& budget, WadSurfaces& surfaces) {
    // Definitions are kept as they come; a name defined twice is looked up the same.
    bool inFlats = false;
    bool inTextures = false;
    // Markers are tested before the range flags, so they are not stored as names themselves. While
    // a range is open and its list has room, even a lump called TEXTURE1 is stored as a name and
    // not parsed.
    for (size_t index = 0; index < lumpCount(reader); ++index) {
        LumpInfo lump = lumpAt(reader, index);
        std::string name = lumpName(lump);
        if (isMarker(name, 'F', "_START")) inFlats = true;
        else if (isMarker(name, 'F', "_END")) inFlats = false;
        else if (name == "TX_START") inTextures = true;
        else if (name == "TX_END") inTextures = false;
        else if (inFlats && surfaces.flats.size() < MOST_DEFINED_NAMES) surfaces.flats.push_back(name);
        else if (inTextures && surfaces.textures.size() < MOST_DEFINED_NAMES) surfaces.textures.push_back(name);
        else if (name == "TEXTURE1" || name == "TEXTURE2" || name == "TEXTURES") {
            if (!takeFromBudget(budget, lump.size)) {
                surfaces.cut = true;
                // The scan goes on, since later marker ranges need no budget and a smaller lump
                // may still fit.
                continue;
            }
            std::string bytes = readLump(reader, lump, lump.size);
            if (name == "TEXTURES") {
                readTexturesLumpNames(bytes, surfaces);
                continue;
            }
            surfaces.textureDefinitions = true;
            readTextureNames(bytes, surfaces.textures);
        }
    }
}

// The binary search relies on the sorting in readWadSurfaces; lists filled elsewhere must be
// sorted the same way, and the pointers must not be null.
bool defines(const std::vector<const WadSurfaces*>& definitions, bool flat, const std::string& name) {
    for (const WadSurfaces* surfaces : definitions) {
        const std::vector<std::string>& names = flat ? surfaces->flats : surfaces->textures;
        if (std::binary_search(names.begin(), names.end(), name)) return true;
    }
    return false;
}

} // namespace

WadSurfaces readWadSurfaces(LumpReader& reader, const std::vector<LevelMap>& maps) {
    WadSurfaces surfaces;
    uint32_t budget = SURFACES_READ_BYTES;
    // Definitions come first and use the budget first; if they set cut, the loop below reads no
    // level.
    readDefinitions(reader, budget, surfaces);
    // Sorted, so that a name is looked up by halves.
    for (std::vector<std::string>* names : {&surfaces.flats, &surfaces.textures}) {
        std::sort(names->begin(), names->end());
        // unique removes only neighbouring duplicates, so it has to follow the sort.
        names->erase(std::unique(names->begin(), names->end()), names->end());
    }
    for (const LevelMap& map : maps) {
        if (surfaces.cut) break;
        if (!map.source.empty()) continue;
        if (map.format == MapFormat::Udmf) readUdmfLevel(reader, map, budget, surfaces);
        else readLevel(reader, map, budget, surfaces);
    }
    return surfaces;
}

// With no definitions given, every name of the level is returned. Flats and textures are looked up
// separately, so a texture does not satisfy a flat of the same name.
std::vector<std::string> missingSurfaces(const LevelSurfaces& level, const std::vector<const WadSurfaces*>& definitions) {
    std::vector<std::string> missing;
    for (const std::string& flat : level.flats)
        if (!defines(definitions, true, flat)) missing.push_back("flat " + flat);
    for (const std::string& texture : level.textures)
        if (!defines(definitions, false, texture)) missing.push_back("texture " + texture);
    return missing;
}
