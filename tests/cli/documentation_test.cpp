// --help, the manual page and the README describe one interface: every
// option, key, environment variable, file and exit status that one of them
// names, the others name too.
#include "cli/command_line.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(KERDAL_SOURCE_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual page as it reads: roff's escaped minus and tilde as themselves.
std::string manualPageText() {
    std::string page = readSource("doc/kerdal.6.in");
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    page = std::regex_replace(page, std::regex(R"(\\\(ti)"), "~");
    return std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
}

struct Vocabulary {
    const char* kind;
    const char* pattern;
};

// The names that make up the interface, as they stand in running text.
const Vocabulary VOCABULARIES[] = {
    {"option", R"((^|[^-a-z])(--help|--version|--info|--json|-h)\b)"},
    {"environment variable", R"(\b(KERDAL_DRIVES|DOOMPORT|DOOMWADDIR|DOOMWADPATH|XDG_[A-Z_]+|ESCDELAY)\b)"},
    {"file", R"((KERDAL\.CFG|~/\.doomport|~/\.config/kerdal))"},
    {"key", R"(\b(F1|F2|F3|PgUp|PgDn|Home|End|Backspace|Del|Enter|Esc)\b)"},
    {"exit status", R"(\b(128\+N|129)\b)"},
};

std::set<std::string> namesIn(const std::string& text, const char* pattern) {
    std::set<std::string> names;
    std::regex name(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
        std::string whole = (*it).str();
        std::smatch match = *it;
        names.insert(match.size() > 2 && match[2].matched ? match[2].str() : match[1].str());
        (void)whole;
    }
    return names;
}

TEST(Documentation, HelpManualPageAndReadmeNameTheSameInterface) {
    const std::pair<const char*, std::string> documents[] = {
        {"--help", usageText()}, {"the manual page", manualPageText()}, {"the README", readSource("README.md")}};
    for (const Vocabulary& vocabulary : VOCABULARIES) {
        std::set<std::string> all;
        for (const auto& [document, text] : documents)
            for (const std::string& name : namesIn(text, vocabulary.pattern)) all.insert(name);
        for (const auto& [document, text] : documents) {
            std::set<std::string> named = namesIn(text, vocabulary.pattern);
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
        EXPECT_TRUE(std::regex_search(help, std::regex(std::string("\\n  ") + status + "  "))) << "--help: " << status;
        EXPECT_TRUE(std::regex_search(page, std::regex(std::string("\\.B ") + status + "\\n"))) << "page: " << status;
        EXPECT_TRUE(std::regex_search(readme, std::regex(std::string("\\| `?") + status + "`? \\|"))) << "README: " << status;
    }
}

} // namespace
