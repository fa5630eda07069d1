// Lump classification: the first table that matches decides.
#include "analysis/lump_classification.h"

#include "analysis/lump_tables.h"
#include "analysis/wad_format.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <iterator>
#include <cstring>
#include <vector>

namespace {

// Names compared as 8-byte values: a name is its bytes up to its first
// zero byte, zero after it; a pattern compares over its own length (a
// prefix) or over all 8 bytes (an exact name). No pattern holds a zero
// byte, so a name that ends within a pattern does not begin with it.
struct NameKey {
    uint64_t value;
    uint64_t mask;
};

// The first two bytes of a name as one value, the first high: the rows are
// indexed by them.
uint16_t keyOfValue(uint64_t name) { return static_cast<uint16_t>((name & 0xFF) << 8 | (name >> 8 & 0xFF)); }

NameKey keyOfPattern(const char* pattern, bool wholeName) {
    size_t length = std::min(std::strlen(pattern), LUMP_NAME_LENGTH);
    uint64_t mask = 0;
    for (size_t i = 0; i < LUMP_NAME_LENGTH; ++i)
        if (wholeName || i < length) mask |= uint64_t{0xFF} << (8 * i);
    return NameKey{lumpNameValue(std::string_view(pattern, length)), mask};
}

bool keyMatches(const NameKey& key, uint64_t name) { return (name & key.mask) == key.value; }

struct RuleKeys {
    NameKey pattern;
    bool hasClaimed;
    NameKey claimed;
};

RuleKeys keysOf(const LumpRule& rule) {
    bool hasClaimed = !rule.exact && rule.claimedLater != nullptr;
    return {keyOfPattern(rule.pattern, rule.exact), hasClaimed,
            hasClaimed ? keyOfPattern(rule.claimedLater, false) : NameKey{0, 0}};
}

bool ruleMatches(const RuleKeys& keys, uint64_t name) {
    return keyMatches(keys.pattern, name) && !(keys.hasClaimed && keyMatches(keys.claimed, name));
}

void setContent(ContentKind content, WadFindings& findings) {
    switch (content) {
    case ContentKind::Graphic: findings.newGraphic = 1; break;
    case ContentKind::SoundFx: findings.newSoundFx = 1; break;
    case ContentKind::Music: findings.newMusic = 1; break;
    case ContentKind::Demo: findings.newDemo = 1; break;
    case ContentKind::Nothing: break;
    }
}

void applyEvidence(GameEvidence evidence, GameFlags& games) {
    if (evidence == GameEvidence::RulesOutDoom1) games.doom1Possible = GAME_RULED_OUT;
    if (evidence == GameEvidence::RulesOutDoom2) games.doom2Possible = GAME_RULED_OUT;
}

void applyTable(const LumpTable& table, WadFindings& findings, GameFlags& games) {
    setContent(table.content, findings);
    applyEvidence(table.evidence, games);
}

// Every pattern has at least two characters, so a row can only match a
// name that begins with the row's first two bytes: the rows are indexed by
// them, in table order, and a name is compared with two or three of them.
const LumpTable* const TABLES_IN_ORDER[] = {
    &SOUND_PREFIXES,       &DOOM2_SOUND_PREFIXES, &DOOM1_MUSIC_PREFIXES, &DOOM2_MUSIC_PREFIXES,
    &DEMO_PREFIXES,        &SHARED_GRAPHIC_NAMES, &DOOM1_GRAPHIC_NAMES,  &DOOM2_GRAPHIC_NAMES,
};
constexpr uint8_t NO_TABLE = 0xFF;

struct IndexedRow {
    uint16_t key;
    uint8_t tableNumber; // position in TABLES_IN_ORDER
    RuleKeys keys;
};

constexpr size_t BYTE_VALUES = 256;
constexpr uint8_t NO_FIRST_BYTE = 0xFF;

// The sorted rows and, for every first byte that begins one, where the
// rows of each second byte begin: a few kilobytes made at the first
// classification, where a table of every two-byte key would be 128 KB
// written at the start of every run.
struct RowIndex {
    std::vector<IndexedRow> rows;
    uint8_t slotOfFirstByte[BYTE_VALUES];           // NO_FIRST_BYTE when no row begins with it
    std::vector<std::array<uint16_t, BYTE_VALUES + 1>> secondStart; // per slot, by the second byte
};

RowIndex buildRowIndex() {
    RowIndex index;
    for (size_t number = 0; number < std::size(TABLES_IN_ORDER); ++number) {
        const LumpTable& table = *TABLES_IN_ORDER[number];
        for (size_t i = 0; i < table.count; ++i) {
            const LumpRule& rule = table.rules[i];
            index.rows.push_back({keyOfValue(lumpNameValue(std::string_view(rule.pattern, std::min(std::strlen(rule.pattern), LUMP_NAME_LENGTH)))), static_cast<uint8_t>(number), keysOf(rule)});
        }
    }
    std::stable_sort(index.rows.begin(), index.rows.end(), [](const IndexedRow& a, const IndexedRow& b) { return a.key < b.key; });
    std::fill(std::begin(index.slotOfFirstByte), std::end(index.slotOfFirstByte), NO_FIRST_BYTE);
    for (size_t row = 0; row < index.rows.size();) {
        uint8_t first = static_cast<uint8_t>(index.rows[row].key >> 8);
        index.slotOfFirstByte[first] = static_cast<uint8_t>(index.secondStart.size());
        std::array<uint16_t, BYTE_VALUES + 1>& starts = index.secondStart.emplace_back();
        for (size_t second = 0; second <= BYTE_VALUES; ++second) {
            uint16_t key = static_cast<uint16_t>(first << 8 | second);
            while (row < index.rows.size() && index.rows[row].key >> 8 == first && (second == BYTE_VALUES || index.rows[row].key < key)) ++row;
            starts[second] = static_cast<uint16_t>(row);
        }
    }
    return index;
}

const RowIndex& rowIndex() {
    static const RowIndex index = buildRowIndex();
    return index;
}

// The first table, in table order, with a row that matches the name.
uint8_t firstMatchingTable(uint64_t name, uint8_t from = 0) {
    if (name == 0) return NO_TABLE;
    const RowIndex& index = rowIndex();
    uint16_t key = keyOfValue(name);
    uint8_t slot = index.slotOfFirstByte[key >> 8];
    if (slot == NO_FIRST_BYTE) return NO_TABLE;
    const std::array<uint16_t, BYTE_VALUES + 1>& starts = index.secondStart[slot];
    const IndexedRow* rows = index.rows.data();
    for (const IndexedRow* row = rows + starts[key & 0xFF]; row != rows + starts[(key & 0xFF) + 1u]; ++row) {
        if (row->tableNumber >= from && ruleMatches(row->keys, name)) return row->tableNumber;
    }
    return NO_TABLE;
}

} // namespace

uint64_t lumpNameValue(std::string_view name) {
    if (name.size() < LUMP_NAME_LENGTH) {
        uint64_t value = 0;
        for (size_t i = 0; i < name.size() && name[i] != '\0'; ++i)
            value |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
        return value;
    }
    return fieldNameValue(name.data());
}

void classifyLumpName(const char* lumpName, WadFindings& findings, GameFlags& games) {
    classifyLumpNameValue(lumpNameValue(std::string_view(lumpName, strnlen(lumpName, LUMP_NAME_LENGTH))), findings, games);
}

RowBeginnings findRowBeginnings() {
    RowBeginnings beginnings;
    // A row's key is its first byte, then its second; a name's low 16 bits
    // hold them the other way round.
    for (const IndexedRow& row : rowIndex().rows) beginnings.set(static_cast<uint16_t>(row.key >> 8 | row.key << 8));
    return beginnings;
}

void classifyNameOfRowKey(uint64_t name, WadFindings& findings, GameFlags& games) {
    uint8_t number = firstMatchingTable(name);
    if (number == NO_TABLE) return;
    const LumpTable& table = *TABLES_IN_ORDER[number];
    applyTable(table, findings, games);
    // Every name that begins with DS or DP is a sound, and stops after
    // the DOOM 2 sound prefixes.
    if (&table == &SOUND_PREFIXES) {
        uint8_t next = firstMatchingTable(name, number + 1);
        if (next != NO_TABLE && TABLES_IN_ORDER[next] == &DOOM2_SOUND_PREFIXES) applyTable(DOOM2_SOUND_PREFIXES, findings, games);
    }
}
