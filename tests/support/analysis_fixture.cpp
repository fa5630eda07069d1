/*
 * Puts a WAD where the DOS layer can list it, runs the analysis on it and reads the result from
 * the cells of the test screen. The analysis fills the shared test state and draws the panel, so
 * one of the analyse functions has to run before the readers have anything to find. The readers
 * tell found from not found by colour alone.
 */
#include "analysis_fixture.h"

#include "panel/panel_analysis.h"
#include "kerdal_harness.h"
#include "platform/console/console.h"

#include <cstring>
#include <sstream>

namespace {
constexpr int PANEL_COLUMN = 66;
constexpr int PANEL_WIDTH = 15;
constexpr TextColor LIT = TextColor::LightGrey;
} // namespace

void analyseFixture(const TempTree& tree, const std::vector<uint8_t>& bytes, const std::string& name) {
    tree.writeFile("c/" + name + ".WAD", bytes);
    analyseListedFile(tree.path("c"), name);
}

void analyseListedFile(const std::string& hostDirectory, const std::string& dosBaseName) {
    startDosAt("C=" + hostDirectory, hostDirectory);
    FindRecord record;
    if (findFirst((dosBaseName + ".WAD").c_str(), 0, &record) != 0) throw std::runtime_error("fixture not listed");
    *std::strchr(record.name, '.') = '\0';
    ProgramState& state = testState();
    // analyseWad is given an index into the page, so the record has to be entry 0 before the call.
    state.page.entries[0] = record;
    state.page.entryCount = 1;
    state.page.noWadFound = false;
    analyseWad(state, 0);
}

std::string litPanelText(int row) {
    std::string text;
    for (int column = PANEL_COLUMN; column < PANEL_COLUMN + PANEL_WIDTH; ++column)
        text += colorAt(row, column) == LIT ? static_cast<char>(screenCell(row, column).character) : ' ';
    // On a row with nothing lit the search gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string> litLevels() {
    std::vector<std::string> levels;
    for (int row = 4; row <= 14; ++row) {
        std::istringstream words(litPanelText(row));
        // A lit run such as MAP01MAP02 is one word of 10 characters and is cut at 0 and 5; a word
        // that does not begin with M is taken whole.
        for (std::string word; words >> word;) {
            // DOOM 2 cells stand side by side without blanks.
            for (size_t at = 0; at < word.size(); at += (word[0] == 'M' ? 5 : word.size()))
                levels.push_back(word.substr(at, word[0] == 'M' ? 5 : std::string::npos));
        }
    }
    return levels;
}

std::string verdictText() { return screenText(3, 69, 8); }
