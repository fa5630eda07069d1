/*
 * Turns the text that a port leaves about finished levels into FinishedLevel records, and tells by
 * program name which of the two text forms to expect. The levelstat form is read line by line, and
 * a line counts whole or not at all. The dump form is read as a run of blocks, whose figures are
 * filled in one at a time as their lines turn up. Both cut the text to STATS_FILE_MOST_BYTES first
 * and share the strict number and time parsers, which answer UNKNOWN_FIGURE instead of throwing.
 */
#include "games/level_stats.h"

#include "platform/text/split_text.h"

#include <charconv>
#include <cstdio>

namespace {

struct PortStats {
    const char* program;
    StatsWay way;
};

// Checked against each port's own -help; nugget-doom keeps woof's option.
constexpr PortStats PORT_STATS[] = {
    {"dsda-doom", StatsWay::LevelstatFile},   {"woof", StatsWay::LevelstatFile},
    {"nugget-doom", StatsWay::LevelstatFile}, {"crispy-doom", StatsWay::LevelstatFile},
    {"chocolate-doom", StatsWay::Statdump},
};

// A whole number of at most nine digits, or UNKNOWN_FIGURE.
int64_t parseCount(std::string_view text) {
    // Nine digits at most keep the sums in parsePortTime far inside int64_t.
    if (text.empty() || text.size() > 9) return UNKNOWN_FIGURE;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so "12a"
    // is caught only by comparing the end. It also takes a minus sign, hence the test for
    // negatives.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return UNKNOWN_FIGURE;
    return value;
}

// "9/9" as got and total; false for anything else, or counts no level holds.
bool parseFraction(std::string_view text, int64_t& got, int64_t& total) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    // Both outputs are written even when the answer is false, so the caller must drop them then. A
    // second slash fails too: "3/4/5" leaves "4/5" as the total, which is no count.
    got = parseCount(text.substr(0, slash));
    total = parseCount(text.substr(slash + 1));
    return got != UNKNOWN_FIGURE && total != UNKNOWN_FIGURE && got <= MOST_COUNT && total <= MOST_COUNT;
}

// Takes E1M0 to E9M9 and MAP00 to MAP99, capitals only. Other names can still be levels; this
// decides only where the form of the name matters.
bool isLevelMarker(std::string_view name) {
    if (name.size() == 4 && name[0] == 'E' && name[2] == 'M')
        return name[1] >= '1' && name[1] <= '9' && name[3] >= '0' && name[3] <= '9';
    if (name.size() == 5 && name.substr(0, 3) == "MAP")
        return name[3] >= '0' && name[3] <= '9' && name[4] >= '0' && name[4] <= '9';
    return false;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The level's own name: one word of printable ASCII, at most eight letters
// as lump names go, or nine with the secret exit's "s".
bool plausibleLevelName(std::string_view name) {
    if (name.empty() || name.size() > 9) return false;
    for (char c : name)
        if (c <= ' ' || c > '~') return false;
    return true;
}

// One bad field rejects the whole line, so a level from here has its time and all six counts.
std::optional<FinishedLevel> parseLevelstatLine(std::string_view line) {
    std::vector<std::string> words = splitAt(line, " \t\r", EmptyParts::Drop);
    // The header's sample line gives exactly ten words, with the labels at 4, 6 and 8 and their
    // fractions right after. The bracketed time, word 3, is not looked at.
    if (words.size() != 10 || words[1] != "-" || words[4] != "K:" || words[6] != "I:" || words[8] != "S:")
        return std::nullopt;
    if (!plausibleLevelName(words[0])) return std::nullopt;
    FinishedLevel level;
    level.level = words[0];
    // The "s" is cut only when a level marker remains: "E1M3s" becomes E1M3 by the secret exit,
    // while a name like "boss" keeps its last letter.
    if (level.level.size() > 1 && level.level.back() == 's' && !isLevelMarker(level.level) &&
        isLevelMarker(std::string_view(level.level).substr(0, level.level.size() - 1))) {
        level.level.pop_back();
        level.secretExit = true;
    }
    level.centiseconds = parsePortTime(words[2]);
    if (level.centiseconds == UNKNOWN_FIGURE) return std::nullopt;
    if (!parseFraction(words[5], level.kills, level.killsTotal) || !parseFraction(words[7], level.items, level.itemsTotal) ||
        !parseFraction(words[9], level.secrets, level.secretsTotal))
        return std::nullopt;
    return level;
}

// "Kills: 3 / 5 (60%)" or "Kills: 3": the count, and the total when given.
void parseDumpCount(std::string_view value, int64_t& got, int64_t& total) {
    std::vector<std::string> words = splitAt(value, " \t", EmptyParts::Drop);
    // Without a usable count both figures stay as they were, UNKNOWN_FIGURE in a fresh level.
    if (words.empty()) return;
    int64_t count = parseCount(words[0]);
    if (count == UNKNOWN_FIGURE || count > MOST_COUNT) return;
    got = count;
    // The slash must be a word of its own, as in "3 / 5". A bad total leaves the count in place,
    // and the percentage is ignored.
    if (words.size() >= 3 && words[1] == "/") {
        int64_t all = parseCount(words[2]);
        if (all != UNKNOWN_FIGURE && all <= MOST_COUNT) total = all;
    }
}

// "E1M1 / MAP01": the name of the game played.
std::string dumpLevelName(std::string_view line, bool doom1) {
    std::vector<std::string> names = splitAt(line, " /", EmptyParts::Drop);
    if (names.empty()) return {};
    // For DOOM the name starting with E wins, for DOOM 2 the MAP one. If neither fits, the first
    // name on the line is taken, provided it is plausible.
    for (const std::string& name : names)
        if (isLevelMarker(name) && (name[0] == 'E') == doom1) return name;
    return plausibleLevelName(names.front()) ? names.front() : std::string();
}

// Ten equals signs or more, and nothing else, make a rule; the caller trims the line first.
bool isRule(std::string_view line) { return line.size() >= 10 && line.find_first_not_of('=') == std::string_view::npos; }

} // namespace

// Reads M:SS or H:MM:SS, with hundredths or without. "1:28:46" gives 1 * 60 + 28 = 88 minutes,
// then (88 * 60 + 46) * 100 = 532600; "0:27.60" gives 2760.
int64_t parsePortTime(std::string_view text) {
    std::vector<std::string> parts = splitAt(text, ":", EmptyParts::Keep);
    if (parts.size() < 2 || parts.size() > 3) return UNKNOWN_FIGURE;
    std::string_view last = parts.back();
    int64_t fraction = 0;
    if (size_t dot = last.find('.'); dot != std::string_view::npos) {
        std::string_view digits = last.substr(dot + 1);
        // Exactly two digits, since the number is added as hundredths: ".6" would otherwise count
        // as 6 instead of 60.
        if (digits.size() != 2 || (fraction = parseCount(digits)) == UNKNOWN_FIGURE) return UNKNOWN_FIGURE;
        last = last.substr(0, dot);
    }
    int64_t seconds = parseCount(last);
    if (last.size() != 2 || seconds == UNKNOWN_FIGURE || seconds > 59) return UNKNOWN_FIGURE;
    int64_t total = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int64_t unit = parseCount(parts[i]);
        // Only the first part may be of any length or pass 59, so "75:30" is a valid time; a
        // middle part needs two digits.
        if (unit == UNKNOWN_FIGURE || (i > 0 && (parts[i].size() != 2 || unit > 59))) return UNKNOWN_FIGURE;
        total = total * 60 + unit;
        // Here the total is still in minutes, so this is only a coarse bound before the
        // multiplications below; the exact limit is tested at the end.
        if (total > MOST_CENTISECONDS) return UNKNOWN_FIGURE;
    }
    total = (total * 60 + seconds) * 100 + fraction;
    return total > MOST_CENTISECONDS ? UNKNOWN_FIGURE : total;
}

std::string portTimeText(int64_t centiseconds) {
    // UNKNOWN_FIGURE is negative, so an unknown time becomes empty text.
    if (centiseconds < 0) return {};
    int64_t seconds = centiseconds / 100;
    char text[32];
    // Hours appear only from 3600 seconds on: 532600 is 5326 seconds and gives "1:28:46".
    if (seconds >= 3600)
        std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof(text), "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

std::vector<FinishedLevel> parseLevelstat(std::string_view text) {
    std::vector<FinishedLevel> levels;
    // The cut may fall inside a line; what remains of it is parsed like any other.
    if (text.size() > STATS_FILE_MOST_BYTES) text = text.substr(0, STATS_FILE_MOST_BYTES);
    for (const std::string& line : splitAt(text, "\n", EmptyParts::Drop))
        if (std::optional<FinishedLevel> level = parseLevelstatLine(line)) levels.push_back(std::move(*level));
    return levels;
}

std::vector<FinishedLevel> parseStatdump(std::string_view text, bool doom1) {
    std::vector<FinishedLevel> levels;
    if (text.size() > STATS_FILE_MOST_BYTES) text = text.substr(0, STATS_FILE_MOST_BYTES);
    // Empty lines are kept so that the look-ahead below sees the true neighbours of a rule.
    std::vector<std::string> lines = splitAt(text, "\n", EmptyParts::Keep);
    bool inPlayer = false; // within the first player's figures of the current level
    bool playerSeen = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = trimmed(lines[i]);
        // A block opens with a rule, a name and a rule. Skipping two lines here, with the loop's
        // own step, passes the closing rule, which could otherwise be taken for an opening one.
        if (isRule(line) && i + 2 < lines.size() && isRule(trimmed(lines[i + 2]))) {
            std::string name = dumpLevelName(trimmed(lines[i + 1]), doom1);
            i += 2;
            inPlayer = playerSeen = false;
            if (name.empty()) continue;
            levels.push_back({});
            levels.back().level = name;
            continue;
        }
        if (levels.empty()) continue;
        FinishedLevel& level = levels.back();
        if (line.rfind("Time:", 0) == 0) {
            std::vector<std::string> words = splitAt(line.substr(5), " \t", EmptyParts::Drop);
            if (!words.empty()) level.centiseconds = parsePortTime(words[0]);
        } else if (line.rfind("Player ", 0) == 0) {
            // The first "Player " line of a block turns reading on and the next turns it off, so
            // later players do not overwrite the first one's figures. The time is read outside
            // this switch.
            inPlayer = !playerSeen;
            playerSeen = true;
        } else if (inPlayer && line.rfind("Kills:", 0) == 0) {
            parseDumpCount(line.substr(6), level.kills, level.killsTotal);
        } else if (inPlayer && line.rfind("Items:", 0) == 0) {
            parseDumpCount(line.substr(6), level.items, level.itemsTotal);
        } else if (inPlayer && line.rfind("Secrets:", 0) == 0) {
            parseDumpCount(line.substr(8), level.secrets, level.secretsTotal);
        }
    }
    return levels;
}

// The match is exact, capitals included, so a port started under another name gives None.
StatsWay statsWayOf(const std::string& programName) {
    for (const PortStats& port : PORT_STATS)
        if (programName == port.program) return port.way;
    return StatsWay::None;
}
