/*
 * Lists the demos of a WAD by walking the indexed directory entries, confirming each name with the
 * lump classifier and reading only the start and the last byte of the lump. The version byte
 * selects the header layout, and with it the port family and where the level stands. A demo with a
 * problem stays in the list with the reason, so callers must look at that field.
 */
#include "analysis/demo_lumps.h"

#include "analysis/game_flags.h"
#include "analysis/lump_classification.h"
#include "analysis/wad_format.h"

#include <cstdio>

namespace {

constexpr unsigned char DEMO_END_MARKER = 0x80;
constexpr int FIRST_VANILLA_VERSION = 104;
constexpr int LAST_VANILLA_VERSION = 109;
constexpr int FIRST_BOOM_VERSION = 200;
constexpr int MBF_VERSION = 203;
constexpr int MBF21_VERSION = 221;
// Vanilla: version, skill, episode, map. Boom and on: version, a 6-byte
// signature, the compatibility, skill, episode, map.
constexpr size_t VANILLA_EPISODE_AT = 2;
// One version byte, six of signature, one of compatibility and one of skill put the episode at
// offset 9 and the map at 10, well inside the 16 bytes read.
constexpr size_t BOOM_EPISODE_AT = 9;
constexpr size_t HEADER_READ = 16;

// The findings start from zero for each name, so a count of 1 can only come from this one. The
// name must be readable over the full lump name length.
bool isDemoName(const char* name) {
    WadFindings findings{};
    GameFlags games;
    classifyLumpNameValue(lumpNameValue(std::string_view(name, LUMP_NAME_LENGTH)), findings, games);
    return findings.newDemo == 1;
}

// Numbers outside the accepted ranges give an empty level; episodes are ignored for DOOM 2.
std::string levelOf(int episode, int map, bool doom2) {
    char level[16];
    if (doom2) {
        if (map < 1 || map > 99) return {};
        std::snprintf(level, sizeof(level), "MAP%02d", map);
    } else {
        if (episode < 1 || episode > 9 || map < 1 || map > 9) return {};
        std::snprintf(level, sizeof(level), "E%dM%d", episode, map);
    }
    return level;
}

// The head must not be empty, since its first byte is read unchecked; findDemoLumps handles that
// case itself.
void readHeader(DemoLump& demo, const std::string& head, bool doom2) {
    demo.version = static_cast<unsigned char>(head[0]);
    size_t episodeAt = 0;
    if (demo.version >= FIRST_VANILLA_VERSION && demo.version <= LAST_VANILLA_VERSION) {
        demo.versionText = "DOOM 1." + std::to_string(demo.version - 100);
        episodeAt = VANILLA_EPISODE_AT;
    } else if (demo.version >= FIRST_BOOM_VERSION && demo.version <= MBF_VERSION) {
        // Version 202 gives `Boom 2.0` and 2, so `Boom 2.02`.
        demo.versionText = demo.version == MBF_VERSION ? "MBF" : "Boom 2.0" + std::to_string(demo.version - 200);
        demo.family = demo.version == MBF_VERSION ? PortFamily::Mbf : PortFamily::Boom;
        episodeAt = BOOM_EPISODE_AT;
    } else if (demo.version == MBF21_VERSION) {
        demo.versionText = "MBF21";
        demo.family = PortFamily::Mbf21;
        episodeAt = BOOM_EPISODE_AT;
    } else {
        demo.versionText = "unknown";
        demo.problem = "not a demo of a known version";
        return;
    }
    // The map follows the episode, so a Boom header needs at least 11 bytes and a vanilla one 4.
    if (head.size() <= episodeAt + 1) {
        demo.problem = "truncated";
        return;
    }
    demo.level = levelOf(static_cast<unsigned char>(head[episodeAt]), static_cast<unsigned char>(head[episodeAt + 1]), doom2);
}

} // namespace

std::vector<DemoLump> findDemoLumps(LumpReader& reader, bool doom2) {
    std::vector<DemoLump> demos;
    // Only names that begin with DEMO can be demos: the directory noted them.
    for (const IndexedEntry& entry : reader.indexed) {
        if (entry.name != DEMO_NAMES) continue;
        const LumpInfo lump = lumpAt(reader, entry.index);
        if (!isDemoName(lump.name)) continue;
        DemoLump demo;
        demo.name = lump.name;
        std::string head = readLump(reader, lump, HEADER_READ);
        if (head.empty()) {
            demo.versionText = "unknown";
            demo.problem = "empty";
        } else {
            readHeader(demo, head, doom2);
        }
        // A whole demo ends with its marker.
        if (demo.problem.empty() && lump.size > 0) {
            // A copy narrowed to one byte avoids reading the whole demo: at position 1000 with
            // size 50, byte 1049 is fetched.
            LumpInfo last = lump;
            last.position = lump.position + lump.size - 1;
            last.size = 1;
            std::string end = readLump(reader, last, 1);
            if (end.size() != 1 || static_cast<unsigned char>(end[0]) != DEMO_END_MARKER) demo.problem = "truncated";
        }
        demos.push_back(std::move(demo));
    }
    return demos;
}
