#pragma once
#include <cstddef>

// One pattern: a prefix compared over its own length, or an exact name.
// A prefix row may leave out the names that begin with a longer prefix a
// later table claims (BOSS of the shared graphics leaves BOSSBACK to DOOM 2).
struct LumpRule {
    const char* pattern;
    bool exact;
    const char* claimedLater = nullptr;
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
