// --help, the manual page and the README describe one interface: every
// option, key, environment variable, file and exit status that one of them
// names, the others name too.
#include "cli/command_line.h"
#include "games/iwads.h"
#include "games/source_ports.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened gives an empty string, so a missing document shows up as one that
// names nothing.
std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(KERDAL_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual page as it reads: roff's escaped minus and tilde as themselves.
std::string manualPageText() {
    std::string page = readSource("doc/kerdal.6.in");
    // The raw pattern matches a backslash and a minus, so \-\-info in the page becomes --info, as
    // the other two documents write it.
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    page = std::regex_replace(page, std::regex(R"(\\\(ti)"), "~");
    // Font changes go too: in \fBTab\fR the B stands right against the T, which leaves no word
    // boundary there, and the key pattern would miss Tab.
    return std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
}

// The pattern holds the name in its second group if it has two, else in its first. namesIn relies
// on that.
struct Vocabulary {
    const char* kind;
    const char* pattern;
};

// The names that make up the interface, as they stand in running text.
const Vocabulary VOCABULARIES[] = {
    {"option", R"((^|[^-a-z])(--help|--version|--info|--json|--exec|--index|--search|--idgames|--fresh|-h)\b)"},
    {"environment variable", R"(\b(KERDAL_DRIVES|KERDAL_SAVES|KERDAL_EXEC|KERDAL_STATE|KERDAL_INDEX_WORKERS|KERDAL_INDEX|KERDAL_IDGAMES_API|KERDAL_IDGAMES_MIRRORS|DOOMPORT|DOOMWADDIR|DOOMWADPATH|XDG_[A-Z_]+|ESCDELAY|COLORTERM)\b)"},
    {"file", R"((KERDAL\.CFG|~/\.doomport|~/\.config/kerdal))"},
    {"key", R"(\b(F1|F2|F3|F4|F5|F6|F7|F8|F9|Tab|PgUp|PgDn|Home|End|Backspace|Del|Enter|Esc)\b)"},
    {"exit status", R"(\b(128\+N|129)\b)"},
};

// Collects the distinct names a pattern finds in the text. Where they stand and how often is lost,
// which is what a comparison of vocabularies needs.
std::set<std::string> namesIn(const std::string& text, const char* pattern) {
    std::set<std::string> names;
    std::regex name(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
        std::string whole = (*it).str();
        std::smatch match = *it;
        // size() counts the whole match as well, so a pattern with one group gives 2. The option
        // pattern has two, as it must also take the character before the dash: [--json gives "["
        // and then --json, and the second is kept. F5 has only the first.
        names.insert(match.size() > 2 && match[2].matched ? match[2].str() : match[1].str());
        (void)whole;
    }
    return names;
}

TEST(Documentation, HelpManualPageAndReadmeNameTheSameInterface) {
    const std::pair<const char*, std::string> documents[] = {
        {"--help", usageText()}, {"the manual page", manualPageText()}, {"the README", readSource("README.md")}};
    for (const Vocabulary& vocabulary : VOCABULARIES) {
        // The union of the three has to be complete before any document is held against it. A name
        // that none of them mentions is therefore not missed by this test.
        std::set<std::string> all;
        for (const auto& [document, text] : documents)
            for (const std::string& name : namesIn(text, vocabulary.pattern)) all.insert(name);
        for (const auto& [document, text] : documents) {
            std::set<std::string> named = namesIn(text, vocabulary.pattern);
            // An expectation for each name, not one for the set, so that a run lists everything
            // missing and where.
            for (const std::string& name : all)
                EXPECT_TRUE(named.count(name) == 1) << document << " does not name the " << vocabulary.kind << " " << name;
        }
    }
}

// The exit statuses 0 to 3 each have a line of their own in the three.
TEST(Documentation, EveryExitStatusIsDescribedInEach) {
    const std::string help = usageText();
    const std::string page = manualPageText();
    const std::string readme = readSource("README.md");
    for (const char* status : {"0", "1", "2", "3"}) {
        // Each document has its own form for a status: two blanks on either side in --help, a .B
        // line of its own in the page, and a table cell in the README, with or without backquotes.
        EXPECT_TRUE(std::regex_search(help, std::regex(std::string("\\n  ") + status + "  "))) << "--help: " << status;
        EXPECT_TRUE(std::regex_search(page, std::regex(std::string("\\.B ") + status + "\\n"))) << "page: " << status;
        EXPECT_TRUE(std::regex_search(readme, std::regex(std::string("\\| `?") + status + "`? \\|"))) << "README: " << status;
    }
}

// The tables of the games, as each document lists them: the names of the
// set in the order they first appear after the marker, each once, as many
// as the table has.
std::vector<std::string> namesInOrderAfter(const std::string& text, const std::string& marker,
                                           const std::vector<std::string>& set) {
    std::vector<std::string> names;
    size_t start = text.find(marker);
    // Without the marker the list is empty, which fails the comparison with any table that has
    // entries.
    if (start == std::string::npos) return names;
    // The text is cut at the start of the marker, not after it, so a name inside the marker
    // counts: "chocolate-doom plays" gives its own port first.
    std::string rest = text.substr(start);
    // A word takes in digits, dashes and a .wad ending, so chocolate-doom is one word and not two,
    // and doom2.wad is compared whole. A table name with a capital letter would never be found.
    std::regex word(R"([a-z][a-z0-9-]*(\.wad)?)");
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), word); it != std::sregex_iterator(); ++it) {
        bool wanted = std::find(set.begin(), set.end(), it->str()) != set.end();
        // Only the first appearance counts: for a set of a and b, the text "b a b" gives b, a,
        // which is not the table's order and fails.
        if (wanted && std::find(names.begin(), names.end(), it->str()) == names.end()) names.push_back(it->str());
        if (names.size() == set.size()) break;
    }
    return names;
}

std::vector<std::string> portSearchOrder() { return {std::begin(PORT_SEARCH_ORDER), std::end(PORT_SEARCH_ORDER)}; }

std::vector<std::string> knownPortNames() {
    std::vector<std::string> names;
    for (const KnownPort& port : KNOWN_PORTS) names.push_back(port.program);
    return names;
}

// "vanilla", "vanilla, limit-removing", "vanilla to mbf21", "vanilla to
// mbf, eternity", "all but eternity": the README's words for a port's families.
std::string playsText(uint8_t plays) {
    // Asked first, because the steps below would spell this set out family by family.
    if (plays == ZDOOM_FAMILY_PLAYS) return "all but eternity";
    // Counts the families played without a gap from the lowest value up. With the first three bits
    // set and the fourth clear, prefix is 3 and the text runs from vanilla to the third family.
    size_t prefix = 0;
    while (prefix < PORT_FAMILY_COUNT && (plays & familyBit(static_cast<PortFamily>(prefix)))) ++prefix;
    std::string text = familyName(PortFamily::Vanilla);
    // Two families are written as a list, since a range needs at least three. The text starts with
    // vanilla without asking for its bit, so the table's ports have to play it.
    if (prefix == 2) text += std::string(", ") + familyName(PortFamily::LimitRemoving);
    if (prefix > 2) text += std::string(" to ") + familyName(static_cast<PortFamily>(prefix - 1));
    // The family at prefix is the gap itself, so what is added here are the ones beyond it, such
    // as the eternity in "vanilla to mbf, eternity".
    for (size_t family = prefix; family < PORT_FAMILY_COUNT; ++family)
        if (plays & familyBit(static_cast<PortFamily>(family)))
            text += std::string(", ") + familyName(static_cast<PortFamily>(family));
    return text;
}

TEST(Documentation, TheSearchOrderOfThePortsIsTheTablesInEach) {
    // The table is both the set to look for and the order expected, so a port added to it, or
    // moved in it, fails until all three texts follow.
    const std::vector<std::string> order = portSearchOrder();
    EXPECT_EQ(namesInOrderAfter(usageText(), "else the first of", order), order) << "--help";
    EXPECT_EQ(namesInOrderAfter(manualPageText(), "else the first of", order), order) << "manual page";
    EXPECT_EQ(namesInOrderAfter(readSource("README.md"), "Otherwise the first of", order), order) << "README";
}

TEST(Documentation, WhatEachPortPlaysIsTheTablesInTheReadmeAndTheManualPage) {
    const std::vector<std::string> ports = knownPortNames();
    EXPECT_EQ(namesInOrderAfter(manualPageText(), "chocolate-doom plays", ports), ports) << "manual page";
    const std::string readme = readSource("README.md");
    EXPECT_EQ(namesInOrderAfter(readme, "| port | plays |", ports), ports) << "README";
    for (const KnownPort& port : KNOWN_PORTS) {
        // A row has the port's name somewhere in its first cell, so one row may serve several
        // ports, and [^|\n] keeps the match inside that cell. The second and third cells must
        // match exactly. Name and families go into the pattern unescaped, so neither may hold a
        // character that regular expressions treat as special.
        std::regex row(std::string(R"(\n\|[^|\n]*\b)") + port.program + R"(\b[^|\n]*\| )" +
                       playsText(port.plays) + " \\| " + (port.takesComplevel ? "yes" : "no") + " \\|");
        EXPECT_TRUE(std::regex_search(readme, row)) << "README: " << port.program << " plays " << playsText(port.plays);
    }
}

TEST(Documentation, TheIwadOrderIsTheTablesInTheReadmeAndTheManualPage) {
    // Both games' lists are looked for after the same marker. Names outside the set are passed
    // over, so one game's IWADs do not disturb the order of the other's.
    for (bool doom2 : {false, true}) {
        const std::vector<std::string> names = iwadNames(doom2);
        EXPECT_EQ(namesInOrderAfter(readSource("README.md"), "with the game's IWAD", names), names) << "README";
        EXPECT_EQ(namesInOrderAfter(manualPageText(), "with the game's IWAD", names), names) << "manual page";
        EXPECT_EQ(namesInOrderAfter(usageText(), "where the game's IWAD is looked for", names), names) << "--help";
    }
}

// The stores' places for IWADs, as the table has them, in each of the three.
TEST(Documentation, TheStoresPlacesAreTheTablesInEach) {
    std::vector<std::string> places;
    // The roots are joined straight to the tilde, so each entry of the table has to bring its own
    // leading slash.
    for (const char* root : STEAM_ROOTS) places.push_back(std::string("~") + root);
    places.push_back(std::string("~") + GOG_GAMES);
    // The table's first character is dropped here, and the documents are searched for the rest.
    places.push_back(std::string(STEAM_LIBRARIES).substr(1));
    // The slash at the end asks for the folder written as a path, not just for its name in a
    // sentence.
    for (const char* folder : STORE_IWAD_FOLDERS) places.push_back(std::string(folder) + "/");
    const std::pair<const char*, std::string> documents[] = {
        {"--help", usageText()}, {"the manual page", manualPageText()}, {"the README", readSource("README.md")}};
    for (const auto& [document, text] : documents) {
        // The documents break their lines at different places, so each run of white space becomes
        // one blank. A place with a blank in its name is then found even where a line ends inside
        // it.
        std::string flat = std::regex_replace(text, std::regex(R"(\s+)"), " ");
        for (const std::string& place : places)
            EXPECT_NE(flat.find(place), std::string::npos) << document << " does not name " << place;
    }
}

} // namespace
