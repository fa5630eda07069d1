// Lump classification: the first table that matches decides.
#include "analysis/lump_classification.h"

#include "analysis/lump_tables.h"

#include <cstring>

namespace {

bool ruleMatches(const LumpRule& rule, const char* name) {
    if (rule.pattern[0] != name[0]) return false; // most rows differ at once
    if (rule.exact) return std::strcmp(name, rule.pattern) == 0;
    if (rule.claimedLater != nullptr && std::strncmp(name, rule.claimedLater, std::strlen(rule.claimedLater)) == 0)
        return false;
    return std::strncmp(name, rule.pattern, std::strlen(rule.pattern)) == 0;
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

// Tables 3 to 8, after the sound prefixes.
const LumpTable* const LATER_TABLES[] = {
    &DOOM1_MUSIC_PREFIXES, &DOOM2_MUSIC_PREFIXES, &DEMO_PREFIXES,
    &SHARED_GRAPHIC_NAMES, &DOOM1_GRAPHIC_NAMES, &DOOM2_GRAPHIC_NAMES,
};

} // namespace

bool tableMatches(const LumpTable& table, const char* name) {
    for (size_t i = 0; i < table.count; ++i)
        if (ruleMatches(table.rules[i], name)) return true;
    return false;
}

void classifyLumpName(const char* lumpName, WadFindings& findings) {
    // Every name that begins with DS or DP is a sound, and stops here.
    if (tableMatches(SOUND_PREFIXES, lumpName)) {
        applyTable(SOUND_PREFIXES, findings);
        if (tableMatches(DOOM2_SOUND_PREFIXES, lumpName)) applyTable(DOOM2_SOUND_PREFIXES, findings);
        return;
    }
    for (const LumpTable* table : LATER_TABLES) {
        if (tableMatches(*table, lumpName)) {
            applyTable(*table, findings);
            return;
        }
    }
}
