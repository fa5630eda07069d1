// Lump classification: the first table that matches decides.
#include "analysis/lump_classification.h"

#include "analysis/lump_tables.h"
#include "analysis/wad_format.h"

#include <algorithm>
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

uint64_t nameValue(const char* lumpName) {
    unsigned char bytes[LUMP_NAME_LENGTH] = {};
    for (size_t i = 0; i < LUMP_NAME_LENGTH && lumpName[i] != '\0'; ++i) bytes[i] = static_cast<unsigned char>(lumpName[i]);
    uint64_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

NameKey keyOfPattern(const char* pattern, bool wholeName) {
    size_t length = std::min(std::strlen(pattern), LUMP_NAME_LENGTH);
    unsigned char maskBytes[LUMP_NAME_LENGTH] = {};
    for (size_t i = 0; i < LUMP_NAME_LENGTH; ++i) maskBytes[i] = wholeName || i < length ? 0xFF : 0;
    NameKey key{nameValue(pattern), 0};
    std::memcpy(&key.mask, maskBytes, sizeof(key.mask));
    return key;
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

void applyEvidence(GameEvidence evidence) {
    if (evidence == GameEvidence::RulesOutDoom1) doom1Possible = GAME_RULED_OUT;
    if (evidence == GameEvidence::RulesOutDoom2) doom2Possible = GAME_RULED_OUT;
}

void applyTable(const LumpTable& table, WadFindings& findings) {
    setContent(table.content, findings);
    applyEvidence(table.evidence);
}

// Every pattern has at least two characters, so a row can only match a name
// that begins with the row's first two bytes. All rows are indexed by them
// once, in table order, so that a name is compared with a handful of rows.
const LumpTable* const TABLES_IN_ORDER[] = {
    &SOUND_PREFIXES,       &DOOM2_SOUND_PREFIXES, &DOOM1_MUSIC_PREFIXES, &DOOM2_MUSIC_PREFIXES,
    &DEMO_PREFIXES,        &SHARED_GRAPHIC_NAMES, &DOOM1_GRAPHIC_NAMES,  &DOOM2_GRAPHIC_NAMES,
};

struct IndexedRow {
    uint16_t key;
    uint8_t tableNumber; // position in TABLES_IN_ORDER
    RuleKeys keys;
};

uint16_t keyOf(const char* text) {
    return static_cast<uint16_t>(static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]));
}

std::vector<IndexedRow> indexAllTables() {
    std::vector<IndexedRow> rows;
    for (size_t number = 0; number < std::size(TABLES_IN_ORDER); ++number) {
        const LumpTable& table = *TABLES_IN_ORDER[number];
        for (size_t i = 0; i < table.count; ++i)
            rows.push_back({keyOf(table.rules[i].pattern), static_cast<uint8_t>(number), keysOf(table.rules[i])});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const IndexedRow& a, const IndexedRow& b) { return a.key < b.key; });
    return rows;
}

struct Candidates {
    const IndexedRow* first;
    const IndexedRow* last;
};

constexpr size_t KEY_COUNT = 1u << 16;

// The sorted rows and, for every two-byte key, where its rows begin.
struct RowIndex {
    std::vector<IndexedRow> rows;
    std::vector<uint16_t> keyStart; // KEY_COUNT + 1 entries
};

RowIndex buildRowIndex() {
    RowIndex index{indexAllTables(), std::vector<uint16_t>(KEY_COUNT + 1, 0)};
    size_t row = 0;
    for (size_t key = 0; key <= KEY_COUNT; ++key) {
        while (row < index.rows.size() && index.rows[row].key < key) ++row;
        index.keyStart[key] = static_cast<uint16_t>(row);
    }
    return index;
}

// The rows that begin with the name's first two bytes, in table order.
Candidates candidatesFor(const char* name) {
    static const RowIndex index = buildRowIndex();
    if (name[0] == '\0') return {nullptr, nullptr};
    uint16_t key = keyOf(name);
    const IndexedRow* rows = index.rows.data();
    return {rows + index.keyStart[key], rows + index.keyStart[key + 1u]};
}

bool candidateOfTableMatches(const Candidates& candidates, const LumpTable& table, uint64_t name) {
    for (auto row = candidates.first; row != candidates.last; ++row)
        if (TABLES_IN_ORDER[row->tableNumber] == &table && ruleMatches(row->keys, name)) return true;
    return false;
}

} // namespace

void classifyLumpName(const char* lumpName, WadFindings& findings) {
    Candidates candidates = candidatesFor(lumpName);
    uint64_t name = nameValue(lumpName);
    // The candidates stand in table order, so the first row that matches
    // belongs to the first table that matches, and that table decides.
    for (auto row = candidates.first; row != candidates.last; ++row) {
        if (!ruleMatches(row->keys, name)) continue;
        const LumpTable& table = *TABLES_IN_ORDER[row->tableNumber];
        applyTable(table, findings);
        // Every name that begins with DS or DP is a sound, and stops after
        // the DOOM 2 sound prefixes.
        if (&table == &SOUND_PREFIXES && candidateOfTableMatches(candidates, DOOM2_SOUND_PREFIXES, name))
            applyTable(DOOM2_SOUND_PREFIXES, findings);
        return;
    }
}
