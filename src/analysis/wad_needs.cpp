#include "analysis/wad_needs.h"

#include "analysis/dehacked_text.h"
#include "analysis/lump_classification.h"
#include "analysis/text_lines.h"
#include "analysis/vanilla_things.h"
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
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
constexpr uint32_t HEXEN_LINEDEF_SIZE = 16;
constexpr uint32_t SUBSECTOR_SIZE = 4;
constexpr uint32_t NODE_SIZE = 28;
constexpr uint32_t MOST_VANILLA_RECORDS = 32767;
constexpr uint16_t SCROLLER_SPECIAL = 48;

constexpr uint16_t MBF21_LINE_FLAGS = 0x1000 | 0x2000;
constexpr uint16_t BOOM_PASS_USE = 0x200;
// Editors of other games set these bits; with them the lower bits mean something else.
constexpr uint16_t FOREIGN_LINE_FLAGS = 0x4000 | 0x8000;
constexpr uint16_t MBF21_SECTOR_BITS = 0x1000 | 0x2000;
constexpr uint16_t MBF_DOG = 888;
constexpr uint16_t BOOM_PUSH_POINT = 5001;
constexpr uint16_t BOOM_PULL_POINT = 5002;

// The lumps whose name alone tells the family a WAD needs.
struct NamedSignal {
    const char* name;
    PortFamily family;
};

constexpr NamedSignal LUMP_SIGNALS[] = {
    {"DECORATE", PortFamily::Zdoom},  {"ZSCRIPT", PortFamily::Zdoom},   {"LOADACS", PortFamily::Zdoom},
    {"A_START", PortFamily::Zdoom},   {"EMAPINFO", PortFamily::Eternity}, {"EDFROOT", PortFamily::Eternity},
    {"TEXTURES", PortFamily::Zdoom},  {"TX_START", PortFamily::Zdoom},
    {"OPTIONS", PortFamily::Mbf},     {"SWITCHES", PortFamily::Boom},   {"ANIMATED", PortFamily::Boom},
    {"TRANMAP", PortFamily::Boom},    {"C_START", PortFamily::Boom},
};

// What of a map a value rule reads.
enum class MapValue { LineSpecial, SectorSpecial, ScrollerCount };

// The values from..to (both included) that only ports of the family know.
struct ValueRule {
    MapValue what;
    uint32_t from;
    uint32_t to;
    PortFamily family;
};

constexpr ValueRule VALUE_RULES[] = {
    {MapValue::LineSpecial, 78, 78, PortFamily::Boom},       // change texture and effect
    {MapValue::LineSpecial, 85, 85, PortFamily::Boom},       // scroll right
    {MapValue::LineSpecial, 142, 269, PortFamily::Boom},     // Boom's own specials
    {MapValue::LineSpecial, 271, 272, PortFamily::Mbf},      // sky transfers
    {MapValue::LineSpecial, 0x2F80, 0x7FFF, PortFamily::Boom}, // generalised specials
    {MapValue::SectorSpecial, 32, 0xFFFF, PortFamily::Boom}, // generalised sector bits
    // Vanilla DOOM stops on more scrolling walls than its table holds.
    {MapValue::ScrollerCount, 65, UINT32_MAX, PortFamily::LimitRemoving},
};

constexpr char HEXEN_FORMAT_REASON[] = ": Hexen-format map";

// ZDoom's own editor numbers: map spots, sky viewpoints, patrol points,
// sound sequences and music changers.
constexpr uint16_t ZDOOM_THING_RANGES[][2] = {{9000, 9999}, {14001, 14165}};

template <size_t N>
bool inRanges(uint16_t type, const uint16_t (&ranges)[N][2]) {
    for (const auto& range : ranges)
        if (type >= range[0] && type <= range[1]) return true;
    return false;
}

enum BinaryLevelLump { LINEDEFS, SECTORS, THINGS, NODES, SSECTORS, VERTEXES, SIDEDEFS, SEGS, ZNODES, LUMP_KINDS };
// The kinds whose records are judged come first.
constexpr size_t JUDGED_RECORD_KINDS = THINGS + 1;

// The record values already judged: a value judged again notes only what
// its first judging noted, which changes nothing.
struct JudgedValues {
    std::bitset<1u << 16> thingTypes, thingFlags, lineSpecials, lineFlags, sectorSpecials;
};

struct Verdict {
    std::array<std::string, PORT_FAMILY_COUNT> firstReason;
    std::array<bool, PORT_FAMILY_COUNT> seen{};
    // A ZDoom sign other than a Hexen-format map: only then is nothing
    // left to learn, as a port outside the ZDoom family plays that format.
    bool zdoomBeyondHexenFormat = false;
    // What each DEHACKED lump of the file says, by its entry, read once.
    std::unordered_map<size_t, DehackedFacts> dehacked;
    // The editor numbers those lumps give their things.
    std::vector<long> dehackedThingIds;
    // Room for the records of a level's lumps, one for each kind, kept
    // from level to level: a lump no larger than one before it is read
    // into room that needs no clearing.
    std::string records[JUDGED_RECORD_KINDS];
    // Made when the first records are judged: a file without levels
    // clears none of its 40 KB.
    std::unique_ptr<JudgedValues> judgedValues;

    JudgedValues& judged() {
        if (!judgedValues) judgedValues = std::make_unique<JudgedValues>();
        return *judgedValues;
    }

    void note(PortFamily family, const std::string& reason) {
        size_t index = static_cast<size_t>(family);
        if (family == PortFamily::Zdoom && reason.find(HEXEN_FORMAT_REASON) == std::string::npos)
            zdoomBeyondHexenFormat = true;
        if (seen[index]) return;
        seen[index] = true;
        firstReason[index] = reason;
    }
    bool zdoomFound() const { return zdoomBeyondHexenFormat; }
    PortFamily highest() const {
        for (size_t i = PORT_FAMILY_COUNT; i-- > 1;)
            if (seen[i]) return static_cast<PortFamily>(i);
        return PortFamily::Vanilla;
    }
};

// Whether the value is judged for the first time; it is marked judged.
bool firstJudging(std::bitset<1u << 16>& judged, uint16_t value) {
    if (judged[value]) return false;
    judged[value] = true;
    return true;
}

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

// Notes the family of every rule for what that holds the value.
void noteValueRules(MapValue what, uint32_t value, const std::string& reason, Verdict& verdict) {
    for (const ValueRule& rule : VALUE_RULES)
        if (rule.what == what && value >= rule.from && value <= rule.to) verdict.note(rule.family, reason);
}

// Lines judged piece by piece; the scrollers are counted over the whole
// lump. A line whose special and flags were both judged before notes
// nothing new: after a level's first lines nearly every line is one, told
// by two bit tests without a branch taken.
void judgeLinedefs(const std::string& bytes, const std::string& level, Verdict& verdict, uint32_t& scrollers) {
    JudgedValues& judged = verdict.judged();
    for (size_t at = 0; at + LINEDEF_SIZE <= bytes.size(); at += LINEDEF_SIZE) {
        uint16_t flags = shortAt(bytes, at + LINEDEF_FLAGS_OFFSET);
        uint16_t special = shortAt(bytes, at + LINEDEF_SPECIAL_OFFSET);
        scrollers += special == SCROLLER_SPECIAL;
        if (std::as_const(judged.lineSpecials)[special] && std::as_const(judged.lineFlags)[flags]) continue;
        if (firstJudging(judged.lineSpecials, special))
            noteValueRules(MapValue::LineSpecial, special, level + ": linedef special " + std::to_string(special), verdict);
        if (firstJudging(judged.lineFlags, flags) && (flags & FOREIGN_LINE_FLAGS) == 0) {
            if (flags & MBF21_LINE_FLAGS)
                verdict.note(PortFamily::Mbf21, level + ": linedef flag " + hex(firstBitOf(flags, MBF21_LINE_FLAGS)));
            if (flags & BOOM_PASS_USE) verdict.note(PortFamily::Boom, level + ": linedef flag " + hex(BOOM_PASS_USE));
        }
    }
}

void judgeScrollerCount(uint32_t scrollers, const std::string& level, Verdict& verdict) {
    noteValueRules(MapValue::ScrollerCount, scrollers, level + ": " + std::to_string(scrollers) + " linedefs of special 48",
                   verdict);
}

void judgeSectors(const std::string& bytes, const std::string& level, Verdict& verdict) {
    JudgedValues& judged = verdict.judged();
    for (size_t at = 0; at + SECTOR_SIZE <= bytes.size(); at += SECTOR_SIZE) {
        uint16_t special = shortAt(bytes, at + SECTOR_SPECIAL_OFFSET);
        if (std::as_const(judged.sectorSpecials)[special] || !firstJudging(judged.sectorSpecials, special)) continue;
        if (special & MBF21_SECTOR_BITS) verdict.note(PortFamily::Mbf21, level + ": sector special " + std::to_string(special));
        noteValueRules(MapValue::SectorSpecial, special, level + ": sector special " + std::to_string(special), verdict);
    }
}

// A thing no vanilla port knows stops it ("Unknown type"); the Boom family
// passes over it, and ZDoom's own numbers are the ZDoom family's.
void judgeUnknownThing(uint16_t type, const std::string& level, Verdict& verdict) {
    if (isDoom2ThingType(type) || type == MBF_DOG || type == BOOM_PUSH_POINT || type == BOOM_PULL_POINT)
        return;
    for (long id : verdict.dehackedThingIds)
        if (id == type) return;
    PortFamily family = inRanges(type, ZDOOM_THING_RANGES) ? PortFamily::Zdoom : PortFamily::Boom;
    verdict.note(family, level + ": thing type " + std::to_string(type));
}

void judgeThings(const std::string& bytes, const std::string& level, Verdict& verdict) {
    JudgedValues& judged = verdict.judged();
    // A thing of the type and flags of the one before it notes nothing new:
    // runs of alike things (a row of the same monster) cost one compare each.
    static_assert(THING_OPTIONS_OFFSET == THING_TYPE_OFFSET + 2, "the type and the flags are read as one");
    const char* records = bytes.data();
    size_t end = bytes.size() / THING_RECORD_SIZE * THING_RECORD_SIZE;
    auto typeAndFlagsAt = [records](size_t at) {
        uint32_t record;
        std::memcpy(&record, records + at + THING_TYPE_OFFSET, sizeof(record));
        return record;
    };
    for (size_t at = 0; at < end; at += THING_RECORD_SIZE) {
        if (at > 0) {
            uint32_t before = typeAndFlagsAt(at - THING_RECORD_SIZE);
            while (at < end && typeAndFlagsAt(at) == before) at += THING_RECORD_SIZE;
            if (at == end) break;
        }
        uint16_t type = shortAt(bytes, at + THING_TYPE_OFFSET);
        uint16_t flags = shortAt(bytes, at + THING_OPTIONS_OFFSET);
        if (firstJudging(judged.thingTypes, type)) {
            if (type == MBF_DOG) verdict.note(PortFamily::Mbf, level + ": thing type " + std::to_string(type));
            if (type == BOOM_PUSH_POINT || type == BOOM_PULL_POINT)
                verdict.note(PortFamily::Boom, level + ": thing type " + std::to_string(type));
            judgeUnknownThing(type, level, verdict);
        }
        if (firstJudging(judged.thingFlags, flags) && (flags & THING_RESERVED_FLAG) == 0) {
            if (flags & THING_MBF_FRIEND) verdict.note(PortFamily::Mbf, level + ": thing flag " + hex(THING_MBF_FRIEND));
            if (flags & THING_BOOM_FLAGS)
                verdict.note(PortFamily::Boom, level + ": thing flag " + hex(firstBitOf(flags, THING_BOOM_FLAGS)));
        }
    }
}

bool beginsWith(const std::string& bytes, const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

// The lumps of a level's tree, as far as a port needs them to start it.
struct LevelTree {
    uint32_t linedefsSize = 0;
    uint32_t vertexesSize = 0;
    uint32_t segsSize = 0;
    uint32_t subsectorsSize = 0;
    uint32_t nodesSize = 0;
    bool extendedNodes = false; // a tree of its own format, which the port reads whole
};

// The signature of a tree in an extended format at the start of NODES or
// SSECTORS, or null. Only XNOD, ZNOD and the GL forms are a whole tree of
// their own; xNd4 keeps the classic lumps beside it.
const char* extendedNodesSignature(const std::string& bytes, bool& wholeTree) {
    wholeTree = true;
    for (const char* signature : {"XNOD", "ZNOD", "XGLN", "ZGLN", "XGL2", "ZGL2", "XGL3", "ZGL3"})
        if (beginsWith(bytes, signature, 4)) return signature;
    wholeTree = false;
    if (beginsWith(bytes, "xNd4\0\0\0\0", 8)) return "xNd4";
    return nullptr;
}

// A level with lines but no tree a port can use: SEGS or SSECTORS missing
// or without a whole record, or NODES so while there is more than one
// subsector (one subsector and no node is a one-room map). Only a port that
// builds the nodes itself plays it. A level without lines is left alone.
bool lacksNodes(const LevelTree& tree, uint32_t linedefSize) {
    if (tree.linedefsSize < linedefSize || tree.vertexesSize < VERTEX_SIZE || tree.extendedNodes) return false;
    uint32_t subsectors = tree.subsectorsSize / SUBSECTOR_SIZE;
    bool nodesUsable = tree.nodesSize >= NODE_SIZE || subsectors == 1;
    return tree.segsSize < SEG_SIZE || subsectors == 0 || !nodesUsable;
}

void judgeRecordCount(const LumpInfo& lump, uint32_t recordSize, const char* what, const std::string& level,
                      Verdict& verdict) {
    uint32_t count = lump.size / recordSize;
    if (count > MOST_VANILLA_RECORDS)
        verdict.note(PortFamily::LimitRemoving, level + ": " + std::to_string(count) + " " + what);
}

constexpr const char* BINARY_LEVEL_LUMPS[] = {"LINEDEFS", "SECTORS", "THINGS",   "NODES", "SSECTORS",
                                              "VERTEXES", "SIDEDEFS", "SEGS", "ZNODES"};

constexpr size_t NO_ENTRY = SIZE_MAX;

struct LevelLump {
    size_t index = NO_ENTRY; // its place in the directory, NO_ENTRY for none
    LumpInfo info{};
    bool found() const { return index != NO_ENTRY; }
};

// The first lump of each kind among the entries after the marker, up to
// the next level, in directory order.
std::array<LevelLump, LUMP_KINDS> binaryLevelLumps(const LumpReader& reader, const LevelMap& map) {
    std::array<LevelLump, LUMP_KINDS> lumps{};
    for (uint32_t after = 1; after <= LEVEL_LUMP_LOOKAHEAD; ++after) {
        size_t index = size_t{map.markerIndex} + after;
        if (index >= lumpCount(reader)) break;
        LumpInfo lump = lumpAt(reader, index);
        if (isLevelName(lump.name) || isWiderLevelName(lump.name)) break;
        for (size_t kind = 0; kind < LUMP_KINDS; ++kind)
            if (!lumps[kind].found() && std::strcmp(lump.name, BINARY_LEVEL_LUMPS[kind]) == 0) lumps[kind] = {index, lump};
    }
    return lumps;
}

uint32_t sizeOf(const LevelLump& lump) { return lump.found() ? lump.info.size : 0; }

// The walk read every thing of this lump and found each vanilla: judged,
// they would note nothing.
bool knownVanilla(const LevelStarts& starts, const LumpInfo& things) {
    return starts.vanillaThings && starts.thingsPosition == things.position && starts.thingsSize == things.size;
}

// The lumps of a Doom- or Hexen-format level. Its tree is judged first, as
// no port but one that builds nodes starts the level without it; the
// records of lines, sectors and things are judged in a Doom-format level
// alone.
void judgeBinaryLevel(LumpReader& reader, const LevelMap& map, Verdict& verdict) {
    const std::string& level = map.level;
    bool doom = map.format == MapFormat::Doom;
    std::array<LevelLump, LUMP_KINDS> lumps = binaryLevelLumps(reader, map);
    LevelTree tree{sizeOf(lumps[LINEDEFS]), sizeOf(lumps[VERTEXES]), sizeOf(lumps[SEGS]), sizeOf(lumps[SSECTORS]),
                   sizeOf(lumps[NODES]), lumps[ZNODES].found()};
    const char* signatures[LUMP_KINDS] = {};
    for (BinaryLevelLump kind : {SSECTORS, NODES}) { // in file order: one read may hold both
        if (!lumps[kind].found()) continue;
        bool wholeTree = false;
        signatures[kind] = extendedNodesSignature(readLump(reader, lumps[kind].info, 8), wholeTree);
        tree.extendedNodes |= wholeTree;
    }
    if (lacksNodes(tree, doom ? LINEDEF_SIZE : HEXEN_LINEDEF_SIZE)) verdict.note(PortFamily::Zdoom, level + ": no nodes");
    // The rest in directory order, so that the first reason of a family is the first in the file.
    std::vector<size_t> order;
    for (size_t kind = 0; kind < LUMP_KINDS; ++kind)
        if (lumps[kind].found()) order.push_back(kind);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lumps[a].index < lumps[b].index; });
    for (size_t kind : order) {
        const LumpInfo& lump = lumps[kind].info;
        switch (static_cast<BinaryLevelLump>(kind)) {
        case LINEDEFS:
            if (doom) {
                uint32_t scrollers = 0;
                readLumpInPieces(reader, lump, LINEDEF_SIZE, verdict.records[LINEDEFS],
                              [&](const std::string& records) { judgeLinedefs(records, level, verdict, scrollers); });
                judgeScrollerCount(scrollers, level, verdict);
            }
            break;
        case SECTORS:
            if (doom)
                readLumpInPieces(reader, lump, SECTOR_SIZE, verdict.records[SECTORS],
                              [&](const std::string& records) { judgeSectors(records, level, verdict); });
            break;
        case THINGS:
            if (doom && !knownVanilla(map.starts, lump))
                readLumpInPieces(reader, lump, THING_RECORD_SIZE, verdict.records[THINGS],
                              [&](const std::string& records) { judgeThings(records, level, verdict); });
            break;
        case NODES:
        case SSECTORS:
            if (signatures[kind] != nullptr)
                verdict.note(PortFamily::LimitRemoving, level + ": extended nodes (" + signatures[kind] + ")");
            break;
        case VERTEXES: judgeRecordCount(lump, VERTEX_SIZE, "vertexes", level, verdict); break;
        case SIDEDEFS: judgeRecordCount(lump, SIDEDEF_SIZE, "sidedefs", level, verdict); break;
        case SEGS: judgeRecordCount(lump, SEG_SIZE, "segs", level, verdict); break;
        case ZNODES: verdict.note(PortFamily::LimitRemoving, level + ": ZNODES lump"); break;
        case LUMP_KINDS: break;
        }
    }
}

void judgeLevel(LumpReader& reader, const LevelMap& map, Verdict& verdict) {
    switch (map.format) {
    case MapFormat::Udmf:
        if (map.nameSpace == "eternity") verdict.note(PortFamily::Eternity, map.level + ": UDMF map (namespace eternity)");
        else verdict.note(PortFamily::Zdoom, map.level + ": UDMF map");
        break;
    case MapFormat::Hexen:
        verdict.note(PortFamily::Zdoom, map.level + HEXEN_FORMAT_REASON);
        judgeBinaryLevel(reader, map, verdict);
        break;
    case MapFormat::Doom: judgeBinaryLevel(reader, map, verdict); break;
    }
    std::string beyond = beyondVanillaReason(map.level);
    if (!beyond.empty()) verdict.note(PortFamily::Boom, beyond);
}

void judgeDehacked(const DehackedFacts& facts, Verdict& verdict) {
    if (!facts.mbf21Signal.empty()) verdict.note(PortFamily::Mbf21, facts.mbf21Signal);
    if (!facts.mbfSignal.empty()) verdict.note(PortFamily::Mbf, facts.mbfSignal);
    if (facts.codePointers) verdict.note(PortFamily::Boom, "DEHACKED: [CODEPTR]");
}

constexpr uint8_t DEHACKED_SIGNAL = std::size(LUMP_SIGNALS);
constexpr uint8_t NOT_A_SIGNAL = 0xFF;
constexpr uint8_t DEHACKED_NAME = indexedNameNumber("DEHACKED");

// The sign of each name the directory notes, by the name's number.
using SignalsByName = std::array<uint8_t, INDEXED_NAME_COUNT + 1>;

constexpr SignalsByName signalsByName() {
    SignalsByName signals{};
    signals.fill(NOT_A_SIGNAL);
    for (uint8_t signal = 0; signal < std::size(LUMP_SIGNALS); ++signal)
        signals[indexedNameNumber(LUMP_SIGNALS[signal].name)] = signal;
    signals[DEHACKED_NAME] = DEHACKED_SIGNAL;
    return signals;
}

constexpr SignalsByName SIGNAL_OF_NAME = signalsByName();
static_assert(SIGNAL_OF_NAME[INDEXED_NAME_COUNT] == NOT_A_SIGNAL, "the directory notes every sign name");

constexpr IndexedNameSet signalNames() {
    IndexedNameSet set = 0;
    for (size_t name = 0; name < SIGNAL_OF_NAME.size(); ++name)
        if (SIGNAL_OF_NAME[name] != NOT_A_SIGNAL) set |= IndexedNameSet{1} << name;
    return set;
}

void judgeSignal(uint8_t signal, size_t index, Verdict& verdict) {
    if (signal != DEHACKED_SIGNAL) return verdict.note(LUMP_SIGNALS[signal].family, std::string("lump ") + LUMP_SIGNALS[signal].name);
    auto facts = verdict.dehacked.find(index);
    if (facts != verdict.dehacked.end()) judgeDehacked(facts->second, verdict);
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

bool familyOfAuthorsWord(std::string_view word, PortFamily& family) {
    std::string text = lowerCaseAscii(word);
    struct Naming {
        const char* words;
        PortFamily family;
    };
    // Each row's words are looked for in the text; the most capable family named counts.
    constexpr Naming NAMINGS[] = {
        {"limit removing", PortFamily::LimitRemoving}, {"limit-removing", PortFamily::LimitRemoving},
        {"limitremoving", PortFamily::LimitRemoving},  {"crispy", PortFamily::LimitRemoving},
        {"boom", PortFamily::Boom},                    {"woof", PortFamily::Boom},
        {"dsda", PortFamily::Boom},                    {"nugget", PortFamily::Boom},
        {"odamex", PortFamily::Boom},                  {"mbf", PortFamily::Mbf},
        {"mbf21", PortFamily::Mbf21},                  {"eternity", PortFamily::Eternity},
        {"zdoom", PortFamily::Zdoom},                  {"zandronum", PortFamily::Zdoom},
        {"skulltag", PortFamily::Zdoom},
    };
    bool named = false;
    for (const Naming& naming : NAMINGS) {
        if (text.find(naming.words) == std::string::npos) continue;
        if (!named || naming.family > family) family = naming.family;
        named = true;
    }
    // -complevel 9, -cl9, complevel 21: the complevel's family.
    for (const char* key : {"complevel", "cl"}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            size_t digits = text.find_first_not_of(" =", at + std::strlen(key));
            if (digits == std::string::npos || text[digits] < '0' || text[digits] > '9') continue;
            if (std::strcmp(key, "cl") == 0 && at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]))) continue;
            int level = std::atoi(text.c_str() + digits);
            PortFamily levelFamily = level >= 21 ? PortFamily::Mbf21
                                      : level >= 11 ? PortFamily::Mbf
                                      : level >= 5  ? PortFamily::Boom
                                                    : PortFamily::Vanilla;
            if (!named || levelFamily > family) family = levelFamily;
            named = true;
        }
    }
    return named && family != PortFamily::Vanilla;
}

void raiseByAuthorsWord(WadNeeds& needs, std::string_view word, bool forDoom1) {
    PortFamily family;
    if (!familyOfAuthorsWord(word, family) || family <= needs.family) return;
    needs.family = family;
    needs.reason = "text file: " + std::string(word);
    needs.onlyHexenFormat = false;
    needs.complevel = complevelOf(family, forDoom1);
}

std::string needsSummary(const WadNeeds& needs) {
    std::string text = familyTitle(needs.family);
    if (needs.complevel != NO_COMPLEVEL) text += " (complevel " + std::to_string(needs.complevel) + ")";
    return text;
}

WadNeeds judgeWadNeeds(LumpReader& reader, const std::vector<LevelMap>& maps, bool forDoom1,
                       std::string_view dehackedBeside) {
    Verdict verdict;
    DehackedFacts beside = readDehacked(dehackedBeside);
    verdict.dehackedThingIds = beside.thingIds;
    for (const IndexedEntry& entry : reader.indexed) {
        if (entry.name != DEHACKED_NAME) continue;
        DehackedFacts& facts = verdict.dehacked[entry.index] = readDehacked(readLump(reader, lumpAt(reader, entry.index)));
        verdict.dehackedThingIds.insert(verdict.dehackedThingIds.end(), facts.thingIds.begin(), facts.thingIds.end());
    }
    // The levels by their markers, met in directory order.
    std::vector<const LevelMap*> levels;
    for (const LevelMap& map : maps) levels.push_back(&map);
    std::stable_sort(levels.begin(), levels.end(), [](const LevelMap* a, const LevelMap* b) { return a->markerIndex < b->markerIndex; });
    // Between two levels only the entries of a sign name are judged, as the
    // directory noted them.
    constexpr IndexedNameSet SIGNAL_NAMES = signalNames();
    const size_t count = lumpCount(reader);
    auto sign = reader.indexed.begin();
    auto nextLevel = levels.begin();
    for (size_t index = 0; index < count && !verdict.zdoomFound();) {
        while (nextLevel != levels.end() && (*nextLevel)->markerIndex < index) ++nextLevel;
        size_t levelAt = nextLevel == levels.end() ? count : std::min<size_t>((*nextLevel)->markerIndex, count);
        for (; sign != reader.indexed.end() && sign->index < levelAt && !verdict.zdoomFound(); ++sign)
            if (sign->index >= index && sign->in(SIGNAL_NAMES)) judgeSignal(SIGNAL_OF_NAME[sign->name], sign->index, verdict);
        if (levelAt < count && !verdict.zdoomFound()) judgeLevel(reader, **nextLevel, verdict);
        index = levelAt + 1;
    }
    if (!dehackedBeside.empty() && !verdict.zdoomFound()) judgeDehacked(beside, verdict);
    WadNeeds needs;
    needs.family = verdict.highest();
    needs.reason = verdict.firstReason[static_cast<size_t>(needs.family)];
    needs.onlyHexenFormat = needs.family == PortFamily::Zdoom && !verdict.zdoomBeyondHexenFormat;
    long complvl = lastLumpNamed(reader, "COMPLVL");
    PortFamily authorsWord;
    if (complvl >= 0 && needs.family < PortFamily::Eternity) {
        std::string text = readLump(reader, lumpAt(reader, static_cast<size_t>(complvl)));
        std::string_view word = withoutBlanks(text);
        if (complvlFamily(word, authorsWord)) {
            needs.family = authorsWord;
            needs.reason = "COMPLVL: " + std::string(word);
        }
    }
    needs.complevel = complevelOf(needs.family, forDoom1);
    return needs;
}
