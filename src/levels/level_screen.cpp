// The level screen: rows 1 to 5 the file, what it needs, what Enter does
// and the skill; row 6 the headings; rows 7 to 24 one level a row with the
// cursor; row 25 the keys and the position.
#include "levels/level_screen.h"

#include "idgames/idgames_local.h"

#include "panel/panel_analysis.h"
#include "launcher/continue_game.h"
#include "launcher/game_progress.h"
#include "launcher/launch_game.h"
#include "levelmap/map_screen.h"
#include "pictures/picture_screen.h"
#include "recent/recent_screen.h"
#include "platform/console/console.h"
#include "platform/text/cp437.h"
#include "platform/dos/dos_directory.h"
#include "platform/text/split_text.h"
#include "platform/dos/dos.h"
#include "state/program_state.h"
#include "analysis/text_title.h"
#include "games/level_stats.h"
#include "store/play_store.h"
#include "platform/text/host_paths.h"
#include "platform/archive/zip_archive.h"
#include "platform/text/escaped_text.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int NAME_ROW = 1;
constexpr int TITLE_ROW = 2;
constexpr int NEEDS_ROW = 3;
constexpr int ENTER_ROW = 4;
// With an Enter text of one row; each further row of it moves the rest down.
constexpr int SKILL_ROW = 5;
constexpr int HEADING_ROW = 6;
constexpr int FIRST_LEVEL_ROW = 7;
constexpr int LEVEL_ROWS_SHOWN = 18;
constexpr int FEWEST_LEVEL_ROWS = 8;
constexpr int KEY_ROW = 25;
constexpr int LABEL_WIDTH = 7;
constexpr int LEVEL_COLUMN = 1;
constexpr int NAME_COLUMN = 8;
constexpr int NAME_WIDTH = 34;
// With levels finished, the name gives way to the best time: "\xfb 1:28:46".
constexpr int NAME_WIDTH_BESIDE_TIMES = 24;
constexpr int DONE_COLUMN = 33;
constexpr int DONE_WIDTH = 9;
constexpr char FINISHED_MARK = static_cast<char>(0xFB); // a check mark in code page 437
constexpr int AUTHOR_COLUMN = 43;
constexpr int AUTHOR_WIDTH = 18;
constexpr int FORMAT_COLUMN = 62;
constexpr int STARTS_COLUMN = 69;
constexpr int HIGHEST_SKILL = 5;
// The author beside the title keeps this many characters at most; the title gives way.
constexpr size_t AUTHOR_ROOM = 30;
constexpr int AUTHOR_GAP = 2;
constexpr size_t AUTHOR_LABEL_WIDTH = 7; // "Author "
constexpr char TITLE_CUT_MARK = static_cast<char>(0xAF); // "»" in code page 437
constexpr char KEY_LINE[] = "Up Down  1-5 skill  P port  I IWAD  Enter play  Esc back";
// With a save to continue, the arrows give way to C.
constexpr char KEY_LINE_WITH_SAVE[] = "1-5 skill  P port  I IWAD  C continue  Enter play  Esc back";

struct LevelRow {
    std::string level;
    std::string name;   // code page 437
    std::string author; // likewise
    std::string format;
    std::string starts;
    std::string done = {}; // the mark and best time of a level finished, or empty
    bool demo = false; // a demo lump, played back by Enter
    std::string hostPath; // the file that holds the level
    LevelMap map;
    bool continues = false; // the first row: the newest save, loaded by Enter
    bool elsewhere = false; // a level finished with the file that the file does not have
};

struct LevelScreen {
    std::string hostName;
    std::string title;
    std::string author;
    std::string needs;
    std::vector<std::string> enter; // what Enter does on the level under the cursor, a row each
    std::string archive;            // what the idgames archive says of the zip the file is in, or empty
    bool ofTheSet = false;          // the levels of the marked files, each naming its file
    std::vector<LevelRow> levels;
    std::string finished;           // "7 of 32 finished", or empty when none is
    std::vector<std::string> saveDirectories; // where the saves of the files are, as the start found
    bool doom1 = false;             // the game of the start
    size_t cursor = 0;
    size_t top = 0;
    int below = 0; // the rows the Enter text takes past its first

    int skillRow() const { return SKILL_ROW + below; }
    int headingRow() const { return HEADING_ROW + below; }
    int firstLevelRow() const { return FIRST_LEVEL_ROW + below; }
    int levelRowsShown() const { return LEVEL_ROWS_SHOWN - below; }
};

void placeCursor(LevelScreen& screen, long wanted);
void placeEnterText(ProgramState& state, LevelScreen& screen);

void writeLabelled(int row, const char* label, const std::string& value) {
    writeTextAt(row, 1, TextColor::DarkGrey, label);
    writeTextAt(row, LABEL_WIDTH + 1, TextColor::LightGrey, value);
}

// "1234 dm 8": the player starts the level has, and its deathmatch starts.
std::string startsText(const LevelStarts& starts) {
    std::string text;
    text += starts.player1 ? '1' : ' ';
    text += starts.player2 ? '2' : ' ';
    text += starts.player3 ? '3' : ' ';
    text += starts.player4 ? '4' : ' ';
    if (starts.deathmatchCount == 0) return text;
    std::string deathmatch = "dm " + std::to_string(starts.deathmatchCount);
    // A count of five digits or more takes the blank before it.
    bool fits = text.size() + 1 + deathmatch.size() <= static_cast<size_t>(SCREEN_COLUMNS - STARTS_COLUMN + 1);
    return text + (fits ? " " : "") + deathmatch;
}

std::string needsText(const WadNeeds& needs) {
    std::string text = needsSummary(needs);
    if (!needs.reason.empty()) text += ": " + cp437OfUtf8(needs.reason);
    return text;
}

std::vector<LevelRow> levelRows(const WadDetails& details, const std::string& hostPath) {
    std::vector<LevelRow> rows;
    for (const LevelMap& map : details.maps) {
        auto title = details.levelTitles.find(map.level);
        bool named = title != details.levelTitles.end();
        rows.push_back({map.level, named ? cp437OfUtf8(title->second.name) : "", named ? cp437OfUtf8(title->second.author) : "",
                        mapFormatName(map.format), startsText(map.starts), "", false,
                        map.source.empty() ? hostPath : map.source, map});
    }
    // The demos after the levels: what recorded them and on which level.
    for (const DemoLump& demo : details.demos) {
        std::string about = demo.problem.empty() ? "demo, " + demo.versionText : "demo: " + demo.problem;
        if (demo.problem.empty() && !demo.level.empty()) about += ", of " + demo.level;
        rows.push_back({demo.name, about, "", "demo", "", "", true, hostPath, {}});
    }
    return rows;
}

// The levels of the marked set, each row naming its file in the author's
// column: the marked files in the order of marking, the highlighted one
// last; a later file's level replaces an earlier one's, as in the game.
std::vector<LevelRow> levelRowsOfTheSet(ProgramState& state, WadAnalysis& highlighted) {
    std::vector<std::string> paths = hostPathsOfTheStart(state);
    std::vector<LevelRow> rows;
    for (const std::string& path : paths) {
        WadAnalysis other = path == highlighted.hostPath ? WadAnalysis{} : analysisOfMarkedFile(state, path);
        WadAnalysis& analysis = path == highlighted.hostPath ? highlighted : other;
        std::string file = cp437OfUtf8(hostBaseNameOf(path));
        for (LevelRow& row : levelRows(wadDetailsOf(analysis), path)) {
            if (row.demo) continue;
            rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const LevelRow& r) { return r.level == row.level; }),
                       rows.end());
            row.author = file;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// The levels the store knows to be finished with these files, each with
// its best time, and how many of the file's they are.
void markTheLevelsFinished(ProgramState& state, LevelScreen& screen) {
    if (!state.store.database) return;
    std::vector<LevelProgress> progress = progressOf(state.store, storedSetAt(hostPathsOfTheStart(state)));
    size_t levels = 0;
    size_t finished = 0;
    for (LevelRow& row : screen.levels) {
        if (row.demo) continue;
        ++levels;
        auto known = std::find_if(progress.begin(), progress.end(), [&](const LevelProgress& p) { return p.level == row.level; });
        if (known == progress.end()) continue;
        ++finished;
        row.done = std::string(1, FINISHED_MARK) + " " + portTimeText(known->bestCentiseconds);
        while (!row.done.empty() && row.done.back() == ' ') row.done.pop_back();
    }
    if (finished != 0) screen.finished = finishedText(finished, levels);
    // Levels finished that the file does not have (the game went on into
    // the IWAD's) follow the file's own, said as such.
    for (const LevelProgress& level : progress) {
        bool ofTheFile = std::any_of(screen.levels.begin(), screen.levels.end(),
                                     [&](const LevelRow& row) { return !row.demo && row.level == level.level; });
        if (ofTheFile || level.level.size() > LABEL_WIDTH - 1) continue;
        LevelRow row;
        row.level = cp437OfUtf8(level.level);
        row.name = "not a level of the file";
        row.done = std::string(1, FINISHED_MARK) + " " + portTimeText(level.bestCentiseconds);
        row.elsewhere = true;
        screen.levels.push_back(std::move(row));
    }
    if (finished == 0 && !progress.empty()) screen.finished = finishedText(0, levels);
}

// The newest save of the files, on a first row of its own; the cursor
// still starts on the first level.
void addTheContinueRow(LevelScreen& screen) {
    std::vector<FoundSave> saves = newestSaves(screen.saveDirectories, screen.doom1);
    if (saves.empty()) return;
    LevelRow row;
    row.name = cp437OfUtf8(continueText(saves.front(), static_cast<int64_t>(std::time(nullptr))));
    row.continues = true;
    screen.levels.insert(screen.levels.begin(), std::move(row));
    placeCursor(screen, screen.levels.size() > 1 ? 1 : 0);
}

// A file in a zip whose name and size are an upload's says what the
// archive says of it, asked once and kept in the index.
std::string archiveWordsOfTheZip(ProgramState& state, const std::string& hostPath) {
    std::string archivePath, entryName;
    if (!splitArchiveEntryPath(hostPath, archivePath, entryName)) return {};
    IdgamesService service = idgamesService(state.setup.archive);
    return archiveWordsOf(service, screenIndex(state), archivePath);
}

LevelScreen readLevelScreen(ProgramState& state, const std::string& wadFileName) {
    LevelScreen screen;
    WadAnalysis& analysis = lastWadAnalysis(state);
    std::string hostName = hostNameOfListedFile(wadFileName.c_str());
    screen.hostName = cp437OfUtf8(hostName.empty() ? wadFileName : hostName);
    TextTitle text = readTextTitle(wadFileName);
    screen.title = cp437OfUtf8(text.title);
    screen.author = cp437OfUtf8(text.author);
    const WadDetails& details = wadDetailsOf(analysis);
    screen.needs = hasWadSignature(analysis) ? needsText(details.needs) : readFailureText(analysis, "not a WAD file");
    screen.ofTheSet = !state.markedFiles.empty();
    screen.levels = screen.ofTheSet ? levelRowsOfTheSet(state, analysis) : levelRows(details, analysis.hostPath);
    markTheLevelsFinished(state, screen);
    screen.archive = cp437OfUtf8(escapedForTerminal(archiveWordsOfTheZip(state, analysis.hostPath)));
    placeEnterText(state, screen);
    addTheContinueRow(screen);
    return screen;
}

LevelChoice choiceAtCursor(const Findings& findings, const LevelScreen& screen) {
    LevelChoice choice = choiceOfFindings(findings);
    if (screen.levels.empty()) return choice;
    const LevelRow& row = screen.levels[screen.cursor];
    if (row.continues) choice.continues = true;
    else if (row.demo) choice.demo = row.level;
    else choice = {row.level, findings.chosenSkill, true};
    return choice;
}

// What Enter would do on the level under the cursor, on as many rows as it
// takes; the level list gives up rows for it, down to a few.
void placeEnterText(ProgramState& state, LevelScreen& screen) {
    PlannedStart start = planStart(state, currentDirectoryText(), choiceAtCursor(state.findings, screen));
    if (std::vector<std::string> directories = saveDirectoriesOf(start); !directories.empty()) {
        screen.saveDirectories = std::move(directories);
        screen.doom1 = start.request.doom1;
    }
    std::string text = cp437OfUtf8(startPreview(start));
    screen.enter = wrappedLines(text, static_cast<size_t>(SCREEN_COLUMNS - LABEL_WIDTH));
    if (!screen.archive.empty()) screen.enter.push_back(screen.archive.substr(0, SCREEN_COLUMNS - LABEL_WIDTH));
    int most = LEVEL_ROWS_SHOWN - FEWEST_LEVEL_ROWS;
    if (static_cast<int>(screen.enter.size()) > most + 1) screen.enter.resize(static_cast<size_t>(most + 1));
    screen.below = std::max(0, static_cast<int>(screen.enter.size()) - 1);
    placeCursor(screen, static_cast<long>(screen.cursor));
}

std::string skillText(uint8_t skill) {
    return skill == 0 ? std::string("the port's default") : std::to_string(skill);
}

std::string positionText(const LevelScreen& screen) {
    bool continueRow = !screen.levels.empty() && screen.levels.front().continues;
    size_t levels = screen.levels.size() - (continueRow ? 1 : 0);
    if (continueRow && screen.cursor == 0) return "continue";
    if (levels == 0) return "no level";
    return "level " + std::to_string(screen.cursor + (continueRow ? 0 : 1)) + " of " + std::to_string(levels);
}

void drawLevelRow(const LevelScreen& screen, size_t index, int row) {
    const LevelRow& level = screen.levels[index];
    TextColor color = index == screen.cursor ? TextColor::LightGrey : TextColor::DarkGrey;
    if (level.continues) {
        writeTextAt(row, LEVEL_COLUMN, index == screen.cursor ? TextColor::LightCyan : TextColor::Cyan,
                    level.name.substr(0, SCREEN_COLUMNS));
        return;
    }
    writeTextAt(row, LEVEL_COLUMN, color, level.level);
    bool times = !screen.finished.empty();
    writeTextAt(row, NAME_COLUMN, color, level.name.substr(0, times ? NAME_WIDTH_BESIDE_TIMES : NAME_WIDTH));
    if (times) writeTextAt(row, DONE_COLUMN, color, level.done.substr(0, DONE_WIDTH));
    writeTextAt(row, AUTHOR_COLUMN, color, level.author.substr(0, AUTHOR_WIDTH));
    writeTextAt(row, FORMAT_COLUMN, color, level.format);
    writeTextAt(row, STARTS_COLUMN, color, level.starts);
}

void drawLevelScreen(const Findings& findings, const LevelScreen& screen) {
    setTextColor(TextColor::LightGrey);
    clearScreen();
    writeTextAt(NAME_ROW, 1, TextColor::DarkGrey, "F3");
    // The count of levels finished stands at the right; the centred name keeps clear of it.
    int room = SCREEN_COLUMNS - 8 - (screen.finished.empty() ? 0 : 2 * (static_cast<int>(screen.finished.size()) - 2));
    std::string name = screen.hostName.substr(0, static_cast<size_t>(std::max(room, 8)));
    writeCentredAt(NAME_ROW, TextColor::Red, name);
    if (!screen.finished.empty())
        writeTextAt(NAME_ROW, SCREEN_COLUMNS + 1 - static_cast<int>(screen.finished.size()), TextColor::LightGrey,
                    screen.finished);
    std::string title = screen.title.empty() ? "-" : screen.title;
    if (!screen.author.empty()) {
        // A long title is cut, with a mark, so that the author still shows.
        std::string author = screen.author.substr(0, AUTHOR_ROOM);
        size_t titleRoom = SCREEN_COLUMNS - LABEL_WIDTH - AUTHOR_GAP - AUTHOR_LABEL_WIDTH - author.size();
        if (title.size() > titleRoom) title = title.substr(0, titleRoom - 1) + TITLE_CUT_MARK;
        int column = LABEL_WIDTH + 1 + static_cast<int>(title.size()) + AUTHOR_GAP;
        writeTextAt(TITLE_ROW, column, TextColor::DarkGrey, "Author ");
        writeTextAt(TITLE_ROW, column + AUTHOR_LABEL_WIDTH, TextColor::LightGrey, author);
    }
    writeLabelled(TITLE_ROW, "Title", title);
    writeLabelled(NEEDS_ROW, "Needs", screen.needs);
    writeLabelled(ENTER_ROW, "Enter", screen.enter.empty() ? std::string() : screen.enter[0]);
    for (size_t i = 1; i < screen.enter.size(); ++i)
        writeTextAt(ENTER_ROW + static_cast<int>(i), LABEL_WIDTH + 1, TextColor::LightGrey, screen.enter[i]);
    writeLabelled(screen.skillRow(), "Skill", skillText(findings.chosenSkill));
    int heading = screen.headingRow();
    writeTextAt(heading, LEVEL_COLUMN, TextColor::DarkGrey, "Level");
    writeTextAt(heading, NAME_COLUMN, TextColor::DarkGrey, "Name");
    if (!screen.finished.empty()) writeTextAt(heading, DONE_COLUMN, TextColor::DarkGrey, "Best");
    writeTextAt(heading, AUTHOR_COLUMN, TextColor::DarkGrey, screen.ofTheSet ? "File" : "Author");
    writeTextAt(heading, FORMAT_COLUMN, TextColor::DarkGrey, "Format");
    writeTextAt(heading, STARTS_COLUMN, TextColor::DarkGrey, "Starts");
    for (int i = 0; i < screen.levelRowsShown() && screen.top + i < screen.levels.size(); ++i)
        drawLevelRow(screen, screen.top + i, screen.firstLevelRow() + i);
    bool save = !screen.levels.empty() && screen.levels.front().continues;
    writeTextAt(KEY_ROW, 1, TextColor::DarkGrey, save ? KEY_LINE_WITH_SAVE : KEY_LINE);
    std::string position = positionText(screen);
    writeTextAt(KEY_ROW, SCREEN_COLUMNS - static_cast<int>(position.size()), TextColor::LightGrey, position);
    hideCursor();
}

void placeCursor(LevelScreen& screen, long wanted) {
    if (screen.levels.empty()) return;
    long last = static_cast<long>(screen.levels.size()) - 1;
    screen.cursor = static_cast<size_t>(std::clamp(wanted, 0L, last));
    if (screen.cursor < screen.top) screen.top = screen.cursor;
    size_t shown = static_cast<size_t>(screen.levelRowsShown());
    if (screen.cursor >= screen.top + shown) screen.top = screen.cursor - shown + 1;
}

enum class Outcome { Stay, Redraw, Leave, Play, Continue, Map, Pictures, NextPort, NextIwad, Recent };

// P: the port kept for the file steps through every installed port that
// plays it, in the search order, and round to none (the automatic choice).
// The one after the current among the choices, round through none.
std::string nextChoice(const std::vector<std::string>& choices, const std::string& current) {
    auto at = std::find(choices.begin(), choices.end(), current);
    if (at == choices.end()) return choices.empty() ? std::string() : choices.front();
    return at + 1 != choices.end() ? *(at + 1) : std::string();
}

void stepThePortChosen(ProgramState& state) {
    StoredFile file = storedFileAt(lastWadAnalysis(state).hostPath);
    choosePortFor(state.store, file, nextChoice(portsPlayingTheFile(state, currentDirectoryText()), chosenPortOf(state.store, file)));
}

// I: the IWAD kept for the file likewise, through every IWAD of its game found.
void stepTheIwadChosen(ProgramState& state) {
    StoredFile file = storedFileAt(lastWadAnalysis(state).hostPath);
    chooseIwadFor(state.store, file, nextChoice(iwadsForTheFile(state, currentDirectoryText()), chosenIwadOf(state.store, file)));
}

// The levels of the screen that have a map, and where the cursor's stands
// among them; false on a demo row or an empty screen.
bool mapChoices(const LevelScreen& screen, std::vector<MapChoice>& choices, size_t& index) {
    const LevelRow* atCursor = screen.levels.empty() ? nullptr : &screen.levels[screen.cursor];
    if (atCursor == nullptr || atCursor->demo || atCursor->continues || atCursor->elsewhere) return false;
    for (size_t i = 0; i < screen.levels.size(); ++i) {
        const LevelRow& row = screen.levels[i];
        if (row.demo || row.continues || row.elsewhere) continue;
        if (i == screen.cursor) index = choices.size();
        choices.push_back({row.name, row.hostPath, row.map});
    }
    return true;
}

Outcome handleExtendedKey(LevelScreen& screen, uint8_t scanCode) {
    long cursor = static_cast<long>(screen.cursor);
    switch (scanCode) {
    case SCAN_F3: return Outcome::Leave;
    case SCAN_F4: return Outcome::Pictures;
    case SCAN_F5: return Outcome::Recent;
    case SCAN_UP: placeCursor(screen, cursor - 1); break;
    case SCAN_DOWN: placeCursor(screen, cursor + 1); break;
    case SCAN_PAGE_UP: placeCursor(screen, cursor - screen.levelRowsShown()); break;
    case SCAN_PAGE_DOWN: placeCursor(screen, cursor + screen.levelRowsShown()); break;
    case SCAN_HOME: placeCursor(screen, 0); break;
    case SCAN_END: placeCursor(screen, static_cast<long>(screen.levels.size())); break;
    default: return Outcome::Stay;
    }
    return Outcome::Redraw;
}

Outcome handleKey(Findings& findings, LevelScreen& screen) {
    uint8_t code = readKey();
    if (code == KEY_EXTENDED) return handleExtendedKey(screen, readKey());
    if (code == KEY_ESC_CODE) return Outcome::Leave;
    if (code == KEY_ENTER_CODE) return Outcome::Play;
    if (code == ' ') return Outcome::Map;
    if (code == 'p' || code == 'P') return Outcome::NextPort;
    if (code == 'i' || code == 'I') return Outcome::NextIwad;
    if (code == 'c' || code == 'C') return Outcome::Continue;
    if (code >= '1' && code <= '0' + HIGHEST_SKILL) {
        findings.chosenSkill = static_cast<uint8_t>(code - '0');
        return Outcome::Redraw;
    }
    return Outcome::Stay;
}

// A left click on a level row places the cursor there.
Outcome handleClick(LevelScreen& screen) {
    MouseSample sample = mouseState();
    if (!(sample.buttons & MOUSE_LEFT)) return Outcome::Stay;
    int row = sample.y / MOUSE_PIXELS_PER_CELL + 1;
    while (mouseState().buttons != 0) waitForMouseEvent(-1);
    size_t index = screen.top + static_cast<size_t>(row - screen.firstLevelRow());
    if (row < screen.firstLevelRow() || row >= screen.firstLevelRow() + screen.levelRowsShown() ||
        index >= screen.levels.size())
        return Outcome::Stay;
    placeCursor(screen, static_cast<long>(index));
    return Outcome::Redraw;
}

Outcome nextOutcome(ProgramState& state, LevelScreen& screen) {
    if (keyWaiting()) return handleKey(state.findings, screen);
    if (state.setup.mouseAbsent == 0) {
        Outcome click = handleClick(screen);
        if (click != Outcome::Stay) return click;
    }
    if (int steps = takeWheelSteps(); steps != 0) {
        placeCursor(screen, static_cast<long>(screen.cursor) + steps);
        return Outcome::Redraw;
    }
    waitForInput(-1);
    return Outcome::Stay;
}

} // namespace

EnterOutcome viewLevels(ProgramState& state, const std::string& wadFileName) {
    ScreenSnapshot before = takeScreenSnapshot();
    if (!readTheMarkedFiles(state)) {
        restoreScreen(before);
        return {};
    }
    // On 24 rows the row that names the file stays; the key row gives way.
    hideRowOnShortTerminal(SCREEN_ROWS);
    uint8_t fileSkill = state.findings.chosenSkill;
    LevelScreen screen = readLevelScreen(state, wadFileName);
    drawLevelScreen(state.findings, screen);
    for (;;) {
        size_t cursor = screen.cursor;
        Outcome outcome = nextOutcome(state, screen);
        if (outcome == Outcome::Redraw) {
            if (screen.cursor != cursor) placeEnterText(state, screen);
            drawLevelScreen(state.findings, screen);
        }
        if (outcome == Outcome::Leave) break;
        std::vector<MapChoice> maps;
        size_t mapIndex = 0;
        if (outcome == Outcome::Map && mapChoices(screen, maps, mapIndex)) viewLevelMaps(maps, mapIndex);
        if (outcome == Outcome::Pictures) viewWadPictures(state, wadFileName);
        // A file chosen on F5 is shown by the list: this screen gives way to it.
        if (outcome == Outcome::Recent && !(state.loop.fileToShow = viewRecentPlays(state)).empty()) break;
        if (outcome == Outcome::NextPort || outcome == Outcome::NextIwad) {
            if (outcome == Outcome::NextPort) stepThePortChosen(state);
            else stepTheIwadChosen(state);
            placeEnterText(state, screen);
            drawLevelScreen(state.findings, screen);
        }
        // A start that is refused leaves this screen as it was.
        if (outcome != Outcome::Play && outcome != Outcome::Continue) continue;
        LevelChoice choice =
            outcome == Outcome::Continue ? continuingChoice(state.findings) : choiceAtCursor(state.findings, screen);
        EnterOutcome entered = pressEnterAt(state, choice);
        if (entered.end == EnterEnd::Refused || entered.end == EnterEnd::Played) continue;
        if (entered.end == EnterEnd::Cancelled) restoreScreen(before);
        return entered;
    }
    // The skill chosen here holds for Enter on this screen only.
    state.findings.chosenSkill = fileSkill;
    restoreScreen(before);
    return {};
}
