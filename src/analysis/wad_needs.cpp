#include "analysis/wad_needs.h"

#include "analysis/dehacked_text.h"
#include "analysis/text_lines.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

// A Doom-format level's lumps are looked for among this many entries after its marker.
constexpr uint32_t LEVEL_LUMP_LOOKAHEAD = 12;
constexpr uint32_t LINEDEF_SIZE = 14;
constexpr uint32_t LINEDEF_FLAGS_OFFSET = 4;
constexpr uint32_t LINEDEF_SPECIAL_OFFSET = 6;
constexpr uint32_t SECTOR_SIZE = 26;
constexpr uint32_t SECTOR_SPECIAL_OFFSET = 22;
constexpr uint32_t VERTEX_SIZE = 4;
constexpr uint32_t SIDEDEF_SIZE = 30;
constexpr uint32_t SEG_SIZE = 12;
constexpr uint32_t MOST_VANILLA_RECORDS = 32767;
constexpr int MOST_VANILLA_SCROLLERS = 64;
constexpr uint16_t SCROLLER_SPECIAL = 48;
// The whole lump is wanted for records; the reader's budget still holds.
constexpr uint32_t WHOLE_LUMP = UINT32_MAX;

constexpr uint16_t MBF21_LINE_FLAGS = 0x1000 | 0x2000;
constexpr uint16_t BOOM_PASS_USE = 0x200;
// Editors of other games set these bits; with them the lower bits mean something else.
constexpr uint16_t FOREIGN_LINE_FLAGS = 0x4000 | 0x8000;
constexpr uint16_t MBF21_SECTOR_BITS = 0x1000 | 0x2000;
constexpr uint16_t FIRST_BOOM_SECTOR_SPECIAL = 32;
constexpr uint16_t THING_BOOM_FLAGS = 0x20 | 0x40;
constexpr uint16_t THING_MBF_FRIEND = 0x80;
constexpr uint16_t THING_RESERVED_FLAG = 0x100;
constexpr uint16_t MBF_DOG = 888;
constexpr uint16_t BOOM_PUSH_POINT = 5001;
constexpr uint16_t BOOM_PULL_POINT = 5002;

struct Verdict {
    std::array<std::string, PORT_FAMILY_COUNT> firstReason;
    std::array<bool, PORT_FAMILY_COUNT> seen{};

    void note(PortFamily family, const std::string& reason) {
        size_t index = static_cast<size_t>(family);
        if (seen[index]) return;
        seen[index] = true;
        firstReason[index] = reason;
    }
    bool zdoomFound() const { return seen[static_cast<size_t>(PortFamily::Zdoom)]; }
    PortFamily highest() const {
        for (size_t i = PORT_FAMILY_COUNT; i-- > 1;)
            if (seen[i]) return static_cast<PortFamily>(i);
        return PortFamily::Vanilla;
    }
};

uint16_t shortAt(const std::string& bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                 static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

uint16_t firstBitOf(uint16_t flags, uint16_t bits) { return static_cast<uint16_t>(flags & bits & -(flags & bits)); }

bool isBoomLineSpecial(uint16_t special) {
    return special == 78 || special == 85 || (special >= 142 && special <= 269) || (special >= 0x2F80 && special <= 0x7FFF);
}

void judgeLinedefs(const std::string& bytes, const std::string& level, Verdict& verdict) {
    int scrollers = 0;
    for (size_t at = 0; at + LINEDEF_SIZE <= bytes.size(); at += LINEDEF_SIZE) {
        uint16_t flags = shortAt(bytes, at + LINEDEF_FLAGS_OFFSET);
        uint16_t special = shortAt(bytes, at + LINEDEF_SPECIAL_OFFSET);
        if (special == 271 || special == 272) verdict.note(PortFamily::Mbf, level + ": linedef special " + std::to_string(special));
        if (isBoomLineSpecial(special)) verdict.note(PortFamily::Boom, level + ": linedef special " + std::to_string(special));
        if (special == SCROLLER_SPECIAL) ++scrollers;
        if ((flags & FOREIGN_LINE_FLAGS) == 0) {
            if (flags & MBF21_LINE_FLAGS)
                verdict.note(PortFamily::Mbf21, level + ": linedef flag " + hex(firstBitOf(flags, MBF21_LINE_FLAGS)));
            if (flags & BOOM_PASS_USE) verdict.note(PortFamily::Boom, level + ": linedef flag " + hex(BOOM_PASS_USE));
        }
    }
    if (scrollers > MOST_VANILLA_SCROLLERS)
        verdict.note(PortFamily::LimitRemoving, level + ": " + std::to_string(scrollers) + " linedefs of special 48");
}

void judgeSectors(const std::string& bytes, const std::string& level, Verdict& verdict) {
    for (size_t at = 0; at + SECTOR_SIZE <= bytes.size(); at += SECTOR_SIZE) {
        uint16_t special = shortAt(bytes, at + SECTOR_SPECIAL_OFFSET);
        if (special & MBF21_SECTOR_BITS) verdict.note(PortFamily::Mbf21, level + ": sector special " + std::to_string(special));
        if (special >= FIRST_BOOM_SECTOR_SPECIAL) verdict.note(PortFamily::Boom, level + ": sector special " + std::to_string(special));
    }
}

void judgeThings(const std::string& bytes, const std::string& level, Verdict& verdict) {
    for (size_t at = 0; at + THING_RECORD_SIZE <= bytes.size(); at += THING_RECORD_SIZE) {
        uint16_t type = shortAt(bytes, at + THING_TYPE_OFFSET);
        uint16_t flags = shortAt(bytes, at + THING_OPTIONS_OFFSET);
        if (type == MBF_DOG) verdict.note(PortFamily::Mbf, level + ": thing type " + std::to_string(type));
        if (type == BOOM_PUSH_POINT || type == BOOM_PULL_POINT)
            verdict.note(PortFamily::Boom, level + ": thing type " + std::to_string(type));
        if ((flags & THING_RESERVED_FLAG) == 0) {
            if (flags & THING_MBF_FRIEND) verdict.note(PortFamily::Mbf, level + ": thing flag " + hex(THING_MBF_FRIEND));
            if (flags & THING_BOOM_FLAGS)
                verdict.note(PortFamily::Boom, level + ": thing flag " + hex(firstBitOf(flags, THING_BOOM_FLAGS)));
        }
    }
}

bool beginsWith(const std::string& bytes, const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

void judgeNodes(const std::string& bytes, const std::string& level, Verdict& verdict) {
    for (const char* signature : {"XNOD", "ZNOD"})
        if (beginsWith(bytes, signature, 4)) verdict.note(PortFamily::LimitRemoving, level + ": extended nodes (" + signature + ")");
    if (beginsWith(bytes, "xNd4\0\0\0\0", 8)) verdict.note(PortFamily::LimitRemoving, level + ": extended nodes (xNd4)");
}

void judgeSubsectors(const std::string& bytes, const std::string& level, Verdict& verdict) {
    for (const char* signature : {"XGLN", "ZGLN", "XGL2", "ZGL2", "XGL3", "ZGL3"})
        if (beginsWith(bytes, signature, 4)) verdict.note(PortFamily::LimitRemoving, level + ": extended nodes (" + signature + ")");
}

void judgeRecordCount(const LumpInfo& lump, uint32_t recordSize, const char* what, const std::string& level,
                      Verdict& verdict) {
    uint32_t count = lump.size / recordSize;
    if (count > MOST_VANILLA_RECORDS)
        verdict.note(PortFamily::LimitRemoving, level + ": " + std::to_string(count) + " " + what);
}

// The lumps of a Doom-format level, found by name among the entries after
// its marker, in directory order.
void judgeDoomLevel(LumpReader& reader, const LevelMap& map, Verdict& verdict) {
    const std::string& level = map.level;
    bool seen[9] = {};
    auto firstTime = [&](int which) { return !std::exchange(seen[which], true); };
    for (uint32_t after = 1; after <= LEVEL_LUMP_LOOKAHEAD; ++after) {
        size_t index = size_t{map.markerIndex} + after;
        if (index >= reader.entries.size()) break;
        const LumpInfo& lump = reader.entries[index];
        std::string_view name = lump.name;
        if (isLevelName(lump.name)) break;
        if (name == "LINEDEFS" && firstTime(0)) judgeLinedefs(readLump(reader, lump, WHOLE_LUMP), level, verdict);
        if (name == "SECTORS" && firstTime(1)) judgeSectors(readLump(reader, lump, WHOLE_LUMP), level, verdict);
        if (name == "THINGS" && firstTime(2)) judgeThings(readLump(reader, lump, WHOLE_LUMP), level, verdict);
        if (name == "NODES" && firstTime(3)) judgeNodes(readLump(reader, lump, 8), level, verdict);
        if (name == "SSECTORS" && firstTime(4)) judgeSubsectors(readLump(reader, lump, 4), level, verdict);
        if (name == "VERTEXES" && firstTime(5)) judgeRecordCount(lump, VERTEX_SIZE, "vertexes", level, verdict);
        if (name == "SIDEDEFS" && firstTime(6)) judgeRecordCount(lump, SIDEDEF_SIZE, "sidedefs", level, verdict);
        if (name == "SEGS" && firstTime(7)) judgeRecordCount(lump, SEG_SIZE, "segs", level, verdict);
        if (name == "ZNODES" && firstTime(8)) verdict.note(PortFamily::LimitRemoving, level + ": ZNODES lump");
    }
}

void judgeLevel(LumpReader& reader, const LevelMap& map, Verdict& verdict) {
    switch (map.format) {
    case MapFormat::Udmf:
        if (map.nameSpace == "eternity") verdict.note(PortFamily::Eternity, map.level + ": UDMF map (namespace eternity)");
        else verdict.note(PortFamily::Zdoom, map.level + ": UDMF map");
        break;
    case MapFormat::Hexen: verdict.note(PortFamily::Zdoom, map.level + ": Hexen-format map"); break;
    case MapFormat::Doom: judgeDoomLevel(reader, map, verdict); break;
    }
}

void judgeDehacked(const std::string& text, Verdict& verdict) {
    DehackedFacts facts = readDehacked(text);
    if (!facts.mbf21Signal.empty()) verdict.note(PortFamily::Mbf21, facts.mbf21Signal);
    if (!facts.mbfSignal.empty()) verdict.note(PortFamily::Mbf, facts.mbfSignal);
    if (facts.codePointers) verdict.note(PortFamily::Boom, "DEHACKED: [CODEPTR]");
}

struct NamedSignal {
    const char* name;
    PortFamily family;
};

constexpr NamedSignal LUMP_SIGNALS[] = {
    {"DECORATE", PortFamily::Zdoom},  {"ZSCRIPT", PortFamily::Zdoom},   {"LOADACS", PortFamily::Zdoom},
    {"A_START", PortFamily::Zdoom},   {"EMAPINFO", PortFamily::Eternity}, {"EDFROOT", PortFamily::Eternity},
    {"OPTIONS", PortFamily::Mbf},     {"SWITCHES", PortFamily::Boom},   {"ANIMATED", PortFamily::Boom},
    {"TRANMAP", PortFamily::Boom},    {"C_START", PortFamily::Boom},
};

void judgeLumpName(LumpReader& reader, const LumpInfo& lump, Verdict& verdict) {
    for (const NamedSignal& signal : LUMP_SIGNALS)
        if (std::strcmp(lump.name, signal.name) == 0) verdict.note(signal.family, std::string("lump ") + signal.name);
    if (std::strcmp(lump.name, "DEHACKED") == 0) judgeDehacked(readLump(reader, lump), verdict);
}

// The family a COMPLVL lump names, the author's word; false for any other text.
bool complvlFamily(std::string_view text, PortFamily& family) {
    constexpr NamedSignal WORDS[] = {
        {"vanilla", PortFamily::Vanilla}, {"boom", PortFamily::Boom}, {"mbf", PortFamily::Mbf}, {"mbf21", PortFamily::Mbf21}};
    for (const NamedSignal& word : WORDS) {
        if (sameLetters(text, word.name)) {
            family = word.family;
            return true;
        }
    }
    return false;
}

} // namespace

std::string needsSummary(const WadNeeds& needs) {
    std::string text = familyTitle(needs.family);
    if (needs.complevel != NO_COMPLEVEL) text += " (complevel " + std::to_string(needs.complevel) + ")";
    return text;
}

WadNeeds judgeWadNeeds(LumpReader& reader, const std::vector<LevelMap>& maps, bool forDoom1) {
    Verdict verdict;
    std::unordered_map<uint32_t, const LevelMap*> levelAt;
    for (const LevelMap& map : maps) levelAt.emplace(map.markerIndex, &map);
    for (size_t index = 0; index < reader.entries.size() && !verdict.zdoomFound(); ++index) {
        auto level = levelAt.find(static_cast<uint32_t>(index));
        if (level != levelAt.end()) judgeLevel(reader, *level->second, verdict);
        else judgeLumpName(reader, reader.entries[index], verdict);
    }
    WadNeeds needs;
    needs.family = verdict.highest();
    needs.reason = verdict.firstReason[static_cast<size_t>(needs.family)];
    long complvl = lastLumpNamed(reader, "COMPLVL");
    PortFamily authorsWord;
    if (complvl >= 0 && needs.family < PortFamily::Eternity) {
        std::string text = readLump(reader, reader.entries[static_cast<size_t>(complvl)]);
        std::string_view word = withoutBlanks(text);
        if (complvlFamily(word, authorsWord)) {
            needs.family = authorsWord;
            needs.reason = "COMPLVL: " + std::string(word);
        }
    }
    needs.complevel = complevelOf(needs.family, forDoom1);
    return needs;
}
