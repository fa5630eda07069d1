// The launch: back to the start directory, the title, the question which
// game when the file fits both or neither, and the game in its directory.
#include "launcher/launch_game.h"

#include "platform/archive/archive_cache.h"

#include "panel/panel_analysis.h"
#include "launcher/file_needs.h"
#include "analysis/lump_directory.h"
#include "launcher/launch_lookup.h"
#include "launcher/refusal_notice.h"
#include "platform/dos/dos_directory.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/host/host_programs.h"
#include "platform/host/program_start.h"
#include "platform/text/escaped_text.h"
#include "platform/text/split_text.h"

#include <algorithm>
#include "state/program_state.h"
#include "title/title_screen.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char NOTICE_PREFIX[] = "kerdal: ";
constexpr unsigned SAVE_DIRECTORY_MODE = 0700;
constexpr int QUESTION_ROW = 2;
constexpr int ANSWER_ROW = 3;
constexpr int EXIT_STATUS_NOTHING_STARTED = 0;
// Not started although a file was chosen: a failure, not a success.
constexpr int EXIT_STATUS_GAME_NOT_STARTED = 3;
constexpr char BLANK_ROW[] =
    "                                                                                "; // 80

void writeColored(TextColor color, const char* text) {
    setTextColor(color);
    outText(text);
}

void discardWaitingKeys() {
    while (keyWaiting()) readKey();
}

// "1", "2", or Esc: the question's only way out but an answer.
uint8_t readGameChoice() {
    for (;;) {
        uint8_t code = readKey();
        if (code == KEY_EXTENDED) {
            readKey(); // an extended key is no answer
            continue;
        }
        if (code == '1' || code == '2' || code == KEY_ESC_CODE) return code;
    }
}

// False when Esc was the answer.
bool askWhichGame() {
    setTextColor(TextColor::LightGrey);
    setTextPosition(QUESTION_ROW, 1);
    outText(BLANK_ROW);
    setTextPosition(QUESTION_ROW, 1);
    writeColored(TextColor::Cyan, "Play DOOM ");
    writeColored(TextColor::LightCyan, "1");
    writeColored(TextColor::Cyan, " or ");
    writeColored(TextColor::LightCyan, "2");
    writeColored(TextColor::Cyan, " : ");
    discardWaitingKeys();
    uint8_t choice = readGameChoice();
    if (choice == KEY_ESC_CODE) return false;
    char answer[2] = {static_cast<char>(choice), '\0'};
    outText(answer);
    setTextPosition(ANSWER_ROW, 1);
    bool doom1 = choice == '1';
    doom1Possible = doom1 ? GAME_POSSIBLE : GAME_RULED_OUT;
    doom2Possible = doom1 ? GAME_RULED_OUT : GAME_POSSIBLE;
    return true;
}

void enterDirectory(const std::string& directory) {
    setDrive(driveNumberOfLetter(directory.empty() ? '\0' : directory[0]));
    changeDirectory(directory.c_str());
}

// Back in the listing directory with the start directory to restore, as
// before Enter, for the exit that Esc in the list makes.
void returnToTheList(const std::string& listingDirectory, const std::string& startDirectory) {
    startupDirectory = static_cast<char*>(std::malloc(startDirectory.size() + 1));
    if (startupDirectory != nullptr) std::memcpy(startupDirectory, startDirectory.c_str(), startDirectory.size() + 1);
    enterDirectory(listingDirectory);
}

LevelChoice choiceOfState() { return {warpLevel, chosenSkill}; }

constexpr char DEMO_CACHE[] = "/kerdal/demos";
constexpr unsigned CACHE_DIRECTORY_MODE = 0700;

// The demo chosen on the level screen, as the last analysis found it: the
// family its version needs and the cache file for a port that wants a
// file; the reason it cannot play, or empty.
std::string prepareDemo(LaunchRequest& request) {
    if (request.demo.empty()) return {};
    WadAnalysis& analysis = lastWadAnalysis();
    if (analysis.end == WalkEnd::NotOpened) return request.demo + " cannot be read";
    for (const DemoLump& demo : wadDetailsOf(analysis).demos) {
        if (demo.name != request.demo) continue;
        if (!demo.problem.empty()) return demo.name + " cannot be played back: " + demo.problem;
        request.demoFamily = demo.family;
        std::string stem = saveDirectoryName(hostBaseNameOf(analysis.hostPath));
        request.demoCachePath = cacheHome() + DEMO_CACHE + "/" + stem + "-" + demo.name + ".lmp";
        return {};
    }
    return request.demo + " is no demo of the file";
}

// Writes the demo lump to the cache, for a port that plays back a file only.
std::string writeDemoToCache(const std::string& lumpName, const std::string& path) {
    Result<std::string> directory = makeDirectories(hostDirectoryOf(path), CACHE_DIRECTORY_MODE);
    if (!directory.ok()) return directory.failure;
    DosFile* file = openHostFile(lastWadAnalysis().hostPath, "rb");
    if (file == nullptr) return "the WAD cannot be read again";
    LumpReader reader = startLumpReader(file);
    long index = lastLumpNamed(reader, lumpName.c_str());
    std::string bytes = index < 0 ? std::string() : readLump(reader, lumpAt(reader, static_cast<size_t>(index)), UINT32_MAX);
    closeFile(file);
    if (index < 0) return lumpName + " is gone from the WAD";
    Result<std::string> written = writeWholeFile(path, bytes);
    return written.ok() ? std::string() : written.failure;
}

[[noreturn]] void endWithFailure(const std::string& reason) {
    setTextColor(TextColor::LightGrey);
    outText(reason.c_str());
    writeOutput("\n");
    exitProgram(EXIT_STATUS_GAME_NOT_STARTED);
}

// Which game Enter starts without asking: the one the flags leave, else
// the game of every level of the file (an IWAD is its own game); 0 asks.
int gameWithoutAsking(const LaunchFile& file) {
    if (doom1Possible != doom2Possible) return doom1Possible == GAME_POSSIBLE ? 1 : 2;
    return gameOfLevels(file);
}

// Everything as it stood before Enter: the screen, the start directory to
// restore, the listing directory current and the game flags of the file.
struct BeforeEnter {
    ScreenSnapshot screen;
    std::string listingDirectory;
    std::string startDirectory;
    uint8_t doom1Possible;
    uint8_t doom2Possible;
};

// Nothing starts: the screen as it was, the reason over it until a key.
bool refuseInPlace(uint16_t withoutMouse, const BeforeEnter& before, const std::string& reason) {
    returnToTheList(before.listingDirectory, before.startDirectory);
    doom1Possible = before.doom1Possible;
    doom2Possible = before.doom2Possible;
    restoreScreen(before.screen);
    showRefusal(reason);
    restoreScreen(before.screen);
    if (withoutMouse == 0) mouseShow();
    return true;
}

} // namespace

namespace {

LaunchFile launchFileOfAnalysis(const std::string& dosPath, WadKind kind, WadAnalysis& analysis, bool doom1) {
    if (analysis.end == WalkEnd::NotOpened) return launchFileOf(dosPath, kind, std::nullopt, doom1);
    const WadDetails& details = wadDetailsOf(analysis);
    LaunchFile file = launchFileOf(dosPath, kind, details.needs, doom1);
    for (const LevelMap& map : details.maps) file.levels.push_back({map.level, map.starts.player1, map.starts.things});
    file.dehackedBeside = details.dehackedBeside;
    return file;
}

// A file of the set to be played: its DOS path, its kind and what its analysis found.
struct SetFile {
    std::string dosPath;
    WadKind kind;
    WadAnalysis analysis;
};

// The marked files in the order of marking, then the highlighted one when
// it is not marked; empty when nothing is marked.
std::vector<SetFile> markedSet(const std::string& highlightedDosPath) {
    std::vector<SetFile> set;
    if (markedFiles.empty()) return set;
    std::string highlighted = hostPathOfDosPath(highlightedDosPath.c_str());
    std::vector<std::string> paths = markedFiles;
    if (std::find(paths.begin(), paths.end(), highlighted) == paths.end()) paths.push_back(highlighted);
    for (const std::string& path : paths) {
        bool isHighlighted = path == highlighted;
        std::string dosPath = isHighlighted ? highlightedDosPath : dosPathOfHostPath(path);
        WadKind kind = dosPath.empty() ? WadKind::NotWad : wadKindOf(dosPath);
        set.push_back({dosPath.empty() ? path : dosPath, kind, isHighlighted ? lastWadAnalysis() : analyseHostFile(path)});
    }
    return set;
}

// The game the file is for on its own: the one its flags leave, else the
// game of all its levels; 0 when it fits either.
int gameOfSetFile(SetFile& file) {
    const GameFlags& games = file.analysis.games;
    if (games.doom1Possible != games.doom2Possible) return games.doom1Possible == GAME_POSSIBLE ? 1 : 2;
    return gameOfLevels(launchFileOfAnalysis(file.dosPath, file.kind, file.analysis, true));
}

// Why the set cannot be played together, or empty; the game it is for in game (0 asks).
std::string setRefusal(std::vector<SetFile>& set, int& game) {
    game = 0;
    std::string gameFile;
    for (SetFile& file : set) {
        if (file.kind == WadKind::NotWad) return notAWadReason(file.dosPath);
        int own = gameOfSetFile(file);
        if (own == 0) continue;
        if (game != 0 && own != game)
            return escapedForTerminal(hostFileNameOf(gameFile)) + " is for " + (game == 1 ? "DOOM" : "DOOM 2") + " and " +
                   escapedForTerminal(hostFileNameOf(file.dosPath)) + " for " + (own == 1 ? "DOOM" : "DOOM 2") +
                   ": the marked files cannot be played together";
        game = own;
        gameFile = file.dosPath;
    }
    return {};
}

} // namespace

LaunchFile analysedLaunchFile(const std::string& dosPath, WadKind kind, bool doom1) {
    return launchFileOfAnalysis(dosPath, kind, lastWadAnalysis(), doom1);
}

std::string wadPathOf(const std::string& listingDirectory, const char* baseName) {
    std::string path = listingDirectory;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + wadFileNameOf(baseName);
}

LaunchRequest launchRequestFor(bool doom1, const LaunchFile& file, const LevelChoice& choice) {
    LaunchRequest request;
    request.files = {file};
    request.doom1 = doom1;
    request.warpLevel = choice.level;
    request.skill = choice.skill;
    request.gameDirectory = doom1 ? config.doom1Directory : config.doom2Directory;
    request.extraParameters = config.extraParameters;
    request.usersOwnConfiguration = userConfigurationRead;
    request.extraWordsOfStartDirectory = configurationFileFound && !userConfigurationRead;
    request.levelChosen = choice.chosen;
    request.demo = choice.demo;
    return request;
}

Result<LaunchPlan> planFrom(const std::string& startDirectory, const LaunchRequest& request) {
    std::string before = currentDirectoryText();
    if (!startDirectory.empty()) enterDirectory(startDirectory);
    Result<LaunchPlan> plan = planLaunch(request, lookUpLaunch(request));
    enterDirectory(before);
    return plan;
}

std::string startText(const LaunchPlan& plan) {
    std::string text = "starts " + plan.programName;
    if (!plan.iwad.empty()) text += " with " + hostBaseNameOf(plan.iwad);
    for (const std::string& patch : plan.dehackedFiles) text += "; with " + escapedForTerminal(hostBaseNameOf(patch));
    const std::vector<std::string>& arguments = plan.command.arguments;
    auto demo = std::find(arguments.begin(), arguments.end(), "-playdemo");
    if (demo != arguments.end() && demo + 1 != arguments.end())
        text += "; plays back " + escapedForTerminal(hostBaseNameOf(*(demo + 1)));
    if (!plan.saveDirectory.empty()) text += "; saves in " + escapedForTerminal(plan.saveDirectory);
    for (const std::string& warning : plan.warnings)
        text += "; " + (warning.rfind(NOTICE_PREFIX, 0) == 0 ? warning.substr(std::strlen(NOTICE_PREFIX)) : warning);
    return text;
}

namespace {

// What Enter takes: the marked set or the highlighted file, and the game
// it is for (0 when it must ask), or why it cannot be played.
struct Selection {
    std::string wadPath;
    WadKind kind = WadKind::NotWad;
    std::vector<SetFile> set;
    int game = 0;
    std::string refusal;
};

Selection selectionOf(const std::string& wadPath) {
    Selection selection;
    selection.wadPath = wadPath;
    selection.kind = wadKindOf(wadPath);
    selection.set = markedSet(wadPath);
    if (!selection.set.empty()) {
        selection.refusal = setRefusal(selection.set, selection.game);
    } else if (selection.kind == WadKind::NotWad) {
        selection.refusal = notAWadReason(wadPath);
    } else {
        selection.game = gameWithoutAsking(analysedLaunchFile(wadPath, selection.kind, true));
    }
    return selection;
}

LaunchRequest requestOf(Selection& selection, bool doom1, const LevelChoice& choice) {
    LaunchRequest request =
        launchRequestFor(doom1, analysedLaunchFile(selection.wadPath, selection.kind, doom1), choice);
    if (selection.set.empty()) return request;
    request.files.clear();
    for (SetFile& file : selection.set)
        request.files.push_back(launchFileOfAnalysis(file.dosPath, file.kind, file.analysis, doom1));
    return request;
}

} // namespace

std::string launchPreview(const std::string& listingDirectory, const char* baseName, const LevelChoice& choice) {
    Selection selection = selectionOf(wadPathOf(listingDirectory, baseName));
    if (!selection.refusal.empty()) return selection.refusal;
    if (selection.game == 0) return "asks: Play DOOM 1 or 2";
    LaunchRequest request = requestOf(selection, selection.game == 1, choice);
    if (std::string refusal = prepareDemo(request); !refusal.empty()) return refusal;
    Result<LaunchPlan> plan = planFrom(startupDirectory != nullptr ? startupDirectory : "", request);
    if (!plan.ok()) return plan.failure;
    std::string text = startText(*plan);
    if (request.files.size() > 1) {
        std::vector<std::string> names;
        for (const LaunchFile& file : request.files) names.push_back(escapedForTerminal(file.hostName));
        text += "; files " + joinedList(names, ", ");
    }
    return text;
}

std::string iwadEnterWouldStart(const std::string& listingDirectory, const char* baseName) {
    Selection selection = selectionOf(wadPathOf(listingDirectory, baseName));
    if (!selection.refusal.empty()) return "";
    // Where Enter would ask which game, the answer it takes first.
    int game = selection.game != 0 ? selection.game : (doom1Possible == GAME_POSSIBLE ? 1 : 2);
    Result<LaunchPlan> plan = planFrom(startupDirectory != nullptr ? startupDirectory : "", requestOf(selection, game == 1, LevelChoice{}));
    return plan.ok() ? plan->iwad : "";
}

bool launchGame(uint16_t withoutMouse, uint16_t selected) { return launchGameAt(withoutMouse, selected, choiceOfState()); }

bool launchGameAt(uint16_t withoutMouse, uint16_t selected, const LevelChoice& choice) {
    if (withoutMouse == 0) mouseHide();
    BeforeEnter before{takeScreenSnapshot(), currentDirectoryText(), startupDirectory != nullptr ? startupDirectory : "",
                       doom1Possible, doom2Possible};
    restoreStartupDirectory();
    showTitleScreen();
    writeOutput("\n");
    if (pageIsEmpty()) {
        writeOutput("\n");
        exitProgram(EXIT_STATUS_NOTHING_STARTED);
    }
    Selection selection = selectionOf(wadPathOf(before.listingDirectory, filePage[selected].name));
    if (!selection.refusal.empty()) return refuseInPlace(withoutMouse, before, selection.refusal);
    int game = selection.game;
    if (game == 0) {
        if (!askWhichGame()) {
            returnToTheList(before.listingDirectory, before.startDirectory);
            return false;
        }
        game = doom1Possible == GAME_POSSIBLE ? 1 : 2;
    }
    LaunchRequest request = requestOf(selection, game == 1, choice);
    std::string demoRefusal = prepareDemo(request);
    if (!demoRefusal.empty()) return refuseInPlace(withoutMouse, before, demoRefusal);
    // Looked up from the start directory; the game directory stays current.
    Result<LaunchPlan> planned = planLaunch(request, lookUpLaunch(request));
    if (!planned.ok()) return refuseInPlace(withoutMouse, before, planned.failure);
    LaunchPlan plan = *planned;
    for (const std::string& entry : plan.toUnpack)
        if (Result<std::string> unpacked = unpackArchiveEntry(entry); !unpacked.ok())
            return refuseInPlace(withoutMouse, before, unpacked.failure);
    if (!plan.demoToWrite.empty())
        if (std::string failure = writeDemoToCache(request.demo, plan.demoToWrite); !failure.empty())
            return refuseInPlace(withoutMouse, before, failure);
    // The only thing Kerdal writes beside its cache: the saves of the WAD.
    if (!plan.saveDirectory.empty())
        if (Result<std::string> made = makeDirectories(plan.saveDirectory, SAVE_DIRECTORY_MODE); !made.ok())
            dropSaveOption(plan, made.failure);
    endWithFailure(replaceProgram(plan.command, plan.programName));
}
