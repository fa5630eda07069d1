#pragma once
#include <cstddef>

// One pattern: a prefix compared over its own length, or an exact name.
struct LumpRule {
    const char* pattern;
    bool exact;
};

enum class ContentKind { Nothing, Graphic, SoundFx, Music, Demo };
enum class GameEvidence { None, RulesOutDoom1, RulesOutDoom2 };

struct LumpTable {
    const LumpRule* rules;
    size_t count;
    ContentKind content;
    GameEvidence evidence;
};

extern const LumpTable SOUND_PREFIXES;
extern const LumpTable DOOM2_SOUND_PREFIXES;
extern const LumpTable DOOM1_MUSIC_PREFIXES;
extern const LumpTable DOOM2_MUSIC_PREFIXES;
extern const LumpTable DEMO_PREFIXES;
extern const LumpTable SHARED_GRAPHIC_NAMES;
extern const LumpTable DOOM1_GRAPHIC_NAMES;
extern const LumpTable DOOM2_GRAPHIC_NAMES;

bool tableMatches(const LumpTable& table, const char* name);
