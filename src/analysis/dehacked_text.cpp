/*
 * Reads a DEHACKED text in one pass, line by line, and gathers signs of the port it needs, level
 * names and thing numbers. A line in brackets changes the current section, which decides which of
 * the note functions see the lines after it. They all add to one DehackedFacts, where the first
 * signal of each kind is kept while names and numbers pile up in text order. The read position is
 * shared with the string reader, which may consume further lines itself.
 */
#include "analysis/dehacked_text.h"

#include "analysis/level_detection.h"
#include "analysis/text_lines.h"

#include <iterator>

namespace {

// Keys of MBF21's DEHACKED extensions; each signals it when it stands at
// the start of a line with `=` after it.
constexpr std::string_view MBF21_KEYS[] = {
    "MBF21 Bits",   "Infighting group", "Projectile group", "Splash group", "Fast speed", "Melee range",
    "Ammo per shot", "Args1",           "Args2",            "Args3",        "Args4",      "Args5",
    "Args6",        "Args7",            "Args8",
};

// Code pointers without their A_.
constexpr std::string_view MBF21_POINTERS[] = {
    "SpawnObject",         "MonsterProjectile",     "MonsterBulletAttack",   "MonsterMeleeAttack",
    "RadiusDamage",        "NoiseAlert",            "HealChase",             "SeekTracer",
    "FindTracer",          "ClearTracer",           "JumpIfHealthBelow",     "JumpIfTargetInSight",
    "JumpIfTargetCloser",  "JumpIfTracerInSight",   "JumpIfTracerCloser",    "JumpIfFlagsSet",
    "AddFlags",            "RemoveFlags",           "WeaponProjectile",      "WeaponBulletAttack",
    "WeaponMeleeAttack",   "WeaponSound",           "WeaponAlert",           "WeaponJump",
    "ConsumeAmmo",         "CheckAmmo",             "RefireTo",              "GunFlashTo",
};

constexpr std::string_view MBF_POINTERS[] = {
    "Mushroom", "Spawn", "Turn", "Face", "Scratch", "PlaySound", "RandomJump",
    "LineEffect", "Die", "Detonate", "BetaSkullAttack", "Stop", "FireOldBFG",
};

// Other also covers the text before the first bracketed header and any section with an unlisted
// name.
enum class Section { Other, CodePointers, Strings };

// The text after `key =` when the line begins with the key, blanks and `=`.
bool valueOfKey(std::string_view line, std::string_view key, std::string_view& value) {
    // Requiring the equals sign right after the key and its blanks keeps longer keys apart: `Args1
    // = 5` gives 5, but `Args10 = 5` leaves `0 = 5` and fails.
    if (!startsWithLetters(line, key)) return false;
    std::string_view rest = withoutLeadingBlanks(line.substr(key.size()));
    if (rest.empty() || rest[0] != '=') return false;
    value = withoutBlanks(rest.substr(1));
    return true;
}

template <size_t N>
const std::string_view* pointerNamed(std::string_view name, const std::string_view (&pointers)[N]) {
    // The result points into the static table, so a signal shows the table's spelling whatever the
    // letter case in the lump.
    for (const std::string_view& pointer : pointers)
        if (sameLetters(name, pointer)) return &pointer;
    return nullptr;
}

// `FRAME n = NAME`: the code pointer's name without its A_, or empty.
std::string_view codePointerOf(std::string_view line) {
    if (!startsWithLetters(line, "FRAME")) return {};
    std::string_view rest = line.substr(5);
    size_t equals = rest.find('=');
    if (equals == std::string_view::npos) return {};
    std::string_view name = withoutBlanks(rest.substr(equals + 1));
    // Anything after the first blank is dropped, so `FRAME 10 = A_Spawn extra` gives Spawn.
    size_t blank = name.find_first_of(" \t");
    if (blank != std::string_view::npos) name = name.substr(0, blank);
    if (startsWithLetters(name, "A_")) name.remove_prefix(2);
    return name;
}

void noteCodePointer(std::string_view line, DehackedFacts& facts) {
    std::string_view name = codePointerOf(line);
    if (name.empty()) return;
    if (const std::string_view* pointer = pointerNamed(name, MBF21_POINTERS); pointer && facts.mbf21Signal.empty())
        facts.mbf21Signal = "DEHACKED: code pointer A_" + std::string(*pointer);
    if (const std::string_view* pointer = pointerNamed(name, MBF_POINTERS); pointer && facts.mbfSignal.empty())
        facts.mbfSignal = "DEHACKED: code pointer A_" + std::string(*pointer);
}

void noteMbf21Key(std::string_view line, DehackedFacts& facts) {
    // A signal already set, even by a code pointer, stands, and the key table need not be
    // searched.
    if (!facts.mbf21Signal.empty()) return;
    std::string_view value;
    if (valueOfKey(line, "Doom version", value) && value == "2021") {
        facts.mbf21Signal = "DEHACKED: Doom version = 2021";
        return;
    }
    for (std::string_view key : MBF21_KEYS) {
        if (valueOfKey(line, key, value)) {
            facts.mbf21Signal = "DEHACKED: " + std::string(key);
            return;
        }
    }
}

void noteThingId(std::string_view line, DehackedFacts& facts) {
    std::string_view value;
    // Nine digits at most stay below 2147483647, so the conversion cannot overflow even a 32-bit
    // long. The next test admits digits only, which also rules out signs.
    if (!valueOfKey(line, "ID #", value) || value.empty() || value.size() > 9) return;
    if (value.find_first_not_of("0123456789") != std::string_view::npos) return;
    facts.thingIds.push_back(std::stol(std::string(value)));
}

// HUSTR_n names MAPnn, HUSTR_ExMy names ExMy.
std::string levelOfStringKey(std::string_view key) {
    if (!startsWithLetters(key, "HUSTR_")) return {};
    std::string_view rest = key.substr(6);
    std::string level;
    // HUSTR_e1m1 becomes E1M1 and HUSTR_7 becomes MAP07. Any four characters get this far, so the
    // final level name test has to reject the rest.
    if (rest.size() == 4) {
        for (char c : rest) level += upperAscii(c);
    } else if ((rest.size() == 1 || rest.size() == 2) && rest.find_first_not_of("0123456789") == std::string_view::npos) {
        level = "MAP" + std::string(rest.size() == 1 ? "0" : "") + std::string(rest);
    }
    return isLevelName(level.c_str()) ? level : std::string();
}

// A [STRINGS] line `KEY = text`, its text continued on the next line
// while it ends in a backslash.
void noteString(std::string_view text, size_t& at, std::string_view line, DehackedFacts& facts) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::string level = levelOfStringKey(withoutBlanks(line.substr(0, equals)));
    std::string value(withoutBlanks(line.substr(equals + 1)));
    // Continuation lines are consumed even when the key names no level; otherwise the main loop
    // would take them for entries of their own. Blanks before the backslash survive: `Deep \`
    // followed by `Sea` gives `Deep Sea`.
    while (!value.empty() && value.back() == '\\') {
        value.pop_back();
        std::string_view next;
        // A backslash on the last line of the text ends the value with what has been gathered.
        if (!nextTextLine(text, at, next)) break;
        value += withoutBlanks(next);
    }
    if (!level.empty()) facts.levelNames.emplace_back(level, value);
}

Section sectionOf(std::string_view line) {
    if (startsWithLetters(line, "[CODEPTR]")) return Section::CodePointers;
    if (startsWithLetters(line, "[STRINGS]")) return Section::Strings;
    return Section::Other;
}

} // namespace

DehackedFacts readDehacked(std::string_view text) {
    DehackedFacts facts;
    Section section = Section::Other;
    std::string_view line;
    for (size_t at = 0; nextTextLine(text, at, line);) {
        line = withoutLeadingBlanks(line);
        if (!line.empty() && line[0] == '[') {
            section = sectionOf(line);
            // The header alone sets this, even if no code pointer follows it.
            if (section == Section::CodePointers) facts.codePointers = true;
            continue;
        }
        if (section == Section::CodePointers) noteCodePointer(line, facts);
        if (section == Section::Strings) {
            noteString(text, at, line, facts);
            // String lines skip the tests below, so wording in a message cannot pass for a key or
            // a thing number. Lines of the other sections, code pointers included, do go through
            // them.
            continue;
        }
        noteMbf21Key(line, facts);
        noteThingId(line, facts);
    }
    return facts;
}
