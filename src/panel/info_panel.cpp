// The info panel at the right edge of the screen: a dark frame of labels,
// and over it in light grey what the analysis found.
#include "panel/info_panel.h"

#include "platform/console/console.h"
#include "state/findings_state.h"

#include <algorithm>
#include <string>

namespace {

// Higher counts are capped, so the number after a label stays one digit wide: 2 shows as 2, and 11
// shows as 4.
constexpr uint8_t LARGEST_SHOWN_COUNT = 4;

// Both grids need the same eleven lines, as drawInfoPanel loops over the length of this one for
// either game. The trailing spaces and the two blank lines wipe what the other grid left there.
constexpr const char* DOOM1_GRID[] = {
    "E1M1 E2M1 E3M1 ", "E1M2 E2M2 E3M2 ", "E1M3 E2M3 E3M3 ", "E1M4 E2M4 E3M4 ",
    "E1M5 E2M5 E3M5 ", "E1M6 E2M6 E3M6 ", "E1M7 E2M7 E3M7 ", "E1M8 E2M8 E3M8 ",
    "E1M9 E2M9 E3M9 ", "               ", "          ",
};

constexpr const char* DOOM2_GRID[] = {
    "MAP01MAP12MAP23", "MAP02MAP13MAP24", "MAP03MAP14MAP25", "MAP04MAP15MAP26",
    "MAP05MAP16MAP27", "MAP06MAP17MAP28", "MAP07MAP18MAP29", "MAP08MAP19MAP30",
    "MAP09MAP20MAP31", "MAP10MAP21MAP32", "MAP11MAP22",
};

struct PanelLabel {
    int row;
    const char* text;
};

// The spaces after Cooperative and Deathmatch cover the count that writeCount may have put there
// before.
constexpr PanelLabel LABELS[] = {
    {SINGLE_PLAYER_ROW, "Single Player"}, {COOPERATIVE_ROW, "Cooperative   "},
    {DEATHMATCH_ROW, "Deathmatch    "},   {DIFFICULTY_ROW, "Difficulty"},
    {GRAPHIC_ROW, "New Graphic"},         {SOUND_ROW, "New SoundFX"},
    {MUSIC_ROW, "New Music"},             {DEMO_ROW, "New Demo"},
};

// The longest size line, 99.999.999 Byte, has fifteen characters, as many as the first blank.
constexpr PanelLabel FILE_INFORMATION_BLANKS[] = {
    {FILE_SIZE_ROW, "               "}, {FILE_DATE_ROW, "              "}, {FILE_TIME_ROW, "              "},
};

void writeAt(int row, int column, const char* text) {
    setTextPosition(row, column);
    outText(text);
}

void writeCount(int row, const char* label, uint8_t count) {
    std::string text = label + std::to_string(std::min(count, LARGEST_SHOWN_COUNT));
    writeAt(row, PANEL_COLUMN, text.c_str());
}

} // namespace

// Leaves light grey set for the marks to come. panelGame is compared before it is overwritten:
// showAnalysis passes the same game twice and so gets the file lines blanked, while a switch from
// markLevel keeps them.
void drawInfoPanel(uint8_t& panelGame, uint8_t game) {
    setTextColor(TextColor::DarkGrey);
    bool gameChanged = game != panelGame;
    panelGame = game;
    const char* const* grid = game == GAME_DOOM1 ? DOOM1_GRID : DOOM2_GRID;
    writeAt(PANEL_VERDICT_ROW, PANEL_VERDICT_COLUMN, game == GAME_DOOM1 ? " DOOM 1 " : " DOOM 2 ");
    for (int line = 0; line < static_cast<int>(std::size(DOOM1_GRID)); ++line)
        writeAt(LEVEL_GRID_FIRST_ROW + line, PANEL_COLUMN, grid[line]);
    for (const PanelLabel& label : LABELS) writeAt(label.row, PANEL_COLUMN, label.text);
    // A switch of grid in mid-analysis keeps the file lines already printed.
    if (!gameChanged)
        for (const PanelLabel& blank : FILE_INFORMATION_BLANKS) writeAt(blank.row, PANEL_COLUMN, blank.text);
    setTextColor(TextColor::LightGrey);
}

void markLevel(uint8_t& panelGame, const char* level) {
    LevelCell cell;
    if (!levelCellOf(level, cell)) return;
    if (panelGame != cell.game) drawInfoPanel(panelGame, cell.game);
    writeAt(LEVEL_GRID_FIRST_ROW + cell.line, PANEL_COLUMN + LEVEL_GRID_COLUMN_WIDTH * cell.column, level);
}

// Writes over the dark labels and clears nothing, so the panel must be freshly drawn. The two
// player counts show from 2 upwards.
void showFindings(const WadFindings& findings) {
    setTextColor(TextColor::LightGrey);
    if (findings.newGraphic == 1) writeAt(GRAPHIC_ROW, PANEL_COLUMN, "New Graphic");
    if (findings.newDemo == 1) writeAt(DEMO_ROW, PANEL_COLUMN, "New Demo");
    if (findings.newSoundFx == 1) writeAt(SOUND_ROW, PANEL_COLUMN, "New SoundFX");
    if (findings.newMusic == 1) writeAt(MUSIC_ROW, PANEL_COLUMN, "New Music");
    if (findings.singlePlayer == 1) writeAt(SINGLE_PLAYER_ROW, PANEL_COLUMN, "Single Player");
    if (findings.coopPlayers > 1) writeCount(COOPERATIVE_ROW, "Cooperative ", findings.coopPlayers);
    if (findings.deathmatchStarts > 1) writeCount(DEATHMATCH_ROW, "Deathmatch  ", findings.deathmatchStarts);
    if (findings.difficultyUsed == 1) writeAt(DIFFICULTY_ROW, PANEL_COLUMN, "Difficulty");
}

// Replaces the game heading that drawInfoPanel wrote, in the colour set before.
void showVerdict(const GameFlags& games) {
    writeAt(PANEL_VERDICT_ROW, PANEL_VERDICT_COLUMN, gameVerdictOf(games.doom1Possible, games.doom2Possible));
}
