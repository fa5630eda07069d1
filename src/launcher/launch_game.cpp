// Enter: the selection (the marks, else the highlighted file), the title,
// the question which game when the files fit both or neither, the plan
// looked up from the start directory, and what the start needs put in
// place; the start itself is the caller's.
#include "launcher/launch_game.h"
#include "games/final_doom_textures.h"
#include "games/iwads.h"

#include "analysis/lump_directory.h"
#include "filelist/file_marks.h"
#include "launcher/continue_game.h"
#include "launcher/file_needs.h"
#include "launcher/game_progress.h"
#include "launcher/launch_lookup.h"
#include "launcher/plan_parts.h"
#include "launcher/refusal_notice.h"
#include "panel/panel_analysis.h"
#include "platform/archive/archive_cache.h"
#include "platform/console/console.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos.h"
#include "platform/host/host_places.h"
#include "platform/host/host_programs.h"
#include "platform/host/program_start.h"
#include "platform/text/ascii_case.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"
#include "platform/text/split_text.h"
#include "state/program_state.h"
#include "title/title_screen.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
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

// 1 or 2 as answered, 0 when Esc was the answer.
int askWhichGame() {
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
    if (choice == KEY_ESC_CODE) return 0;
    char answer[2] = {static_cast<char>(choice), '\0'};
    outText(answer);
    setTextPosition(ANSWER_ROW, 1);
    return choice == '1' ? 1 : 2;
}

void enterDirectory(const std::string& directory) {
    setDrive(driveNumberOfLetter(directory.empty() ? '\0' : directory[0]));
    changeDirectory(directory.c_str());
}

constexpr char DEMO_CACHE[] = "/kerdal/demos";
constexpr unsigned CACHE_DIRECTORY_MODE = 0700;

// A lump's name is bytes of the file: in a file name only letters, digits,
// "-" and "_" stand as they are.
std::string plainLumpName(const std::string& name) {
    std::string plain;
    for (unsigned char c : name)
        plain += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                     ? static_cast<char>(c)
                     : '_';
    return plain;
}

// The demo chosen on the level screen, as the last analysis found it: the
// family its version needs and the cache file for a port that wants a
// file; the reason it cannot play, or empty.
std::string prepareDemo(WadAnalysis& analysis, LaunchRequest& request) {
    if (request.demo.empty()) return {};
    if (analysis.end == WalkEnd::NotOpened) return request.demo + " cannot be read";
    for (const DemoLump& demo : wadDetailsOf(analysis).demos) {
        if (demo.name != request.demo) continue;
        if (!demo.problem.empty()) return demo.name + " cannot be played back: " + demo.problem;
        request.demoFamily = demo.family;
        std::string stem = saveDirectoryName(hostBaseNameOf(analysis.hostPath));
        request.demoCachePath = xdgHome(XdgHome::Cache) + DEMO_CACHE + "/" + stem + "-" + plainLumpName(demo.name) + ".lmp";
        return {};
    }
    return request.demo + " is no demo of the file";
}

// Writes the demo lump to the cache, for a port that plays back a file only.
std::string writeDemoToCache(const WadAnalysis& analysis, const std::string& lumpName, const std::string& path) {
    Result<std::string> directory = makePrivateDirectories(hostDirectoryOf(path), CACHE_DIRECTORY_MODE);
    if (!directory.ok()) return directory.failure;
    DosFile* file = openHostFile(analysis.hostPath, "rb");
    if (file == nullptr) return "the WAD cannot be read again";
    LumpReader reader = startLumpReader(file);
    long index = lastLumpNamed(reader, lumpName.c_str());
    std::string bytes = index < 0 ? std::string() : readLump(reader, lumpAt(reader, static_cast<size_t>(index)), UINT32_MAX);
    closeFile(file);
    if (index < 0) return lumpName + " is gone from the WAD";
    Result<std::string> written = writeWholeFile(path, bytes);
    return written.ok() ? std::string() : written.failure;
}

// Which game Enter starts without asking: the one the flags leave, else
// the game of every level of the file (an IWAD is its own game); 0 asks.
int gameWithoutAsking(const Findings& findings, const LaunchFile& file) {
    if (findings.doom1Possible != findings.doom2Possible) return findings.doom1Possible == GAME_POSSIBLE ? 1 : 2;
    return gameOfLevels(file);
}

std::string vanishedMarksText(const std::vector<std::string>& gone) {
    std::vector<std::string> names;
    for (const std::string& path : gone) names.push_back(escapedForTerminal(hostBaseNameOf(path)));
    return joinedList(names, ", ") + (gone.size() == 1 ? " is gone: its mark is dropped" : " are gone: their marks are dropped");
}

// Everything as it stood before Enter: the screen and the listing
// directory current.
struct BeforeEnter {
    ScreenSnapshot screen;
    std::string listingDirectory;
};

// Nothing starts: the screen as it was, the reason over it until a key.
// Nothing starts: the screen and the directory are as before Enter, and the
// list (or the level screen) goes on.
EnterOutcome stayInPlace(uint16_t withoutMouse, const BeforeEnter& before) {
    enterDirectory(before.listingDirectory);
    restoreScreen(before.screen);
    if (withoutMouse == 0) mouseShow();
    return {EnterEnd::Refused};
}

EnterOutcome refuseInPlace(uint16_t withoutMouse, const BeforeEnter& before, const std::string& reason) {
    enterDirectory(before.listingDirectory);
    restoreScreen(before.screen);
    showRefusal(withoutMouse, reason);
    return stayInPlace(withoutMouse, before);
}

} // namespace

namespace {

LaunchFile launchFileOfAnalysis(const std::string& dosPath, WadKind kind, WadAnalysis& analysis, bool doom1) {
    if (analysis.end == WalkEnd::NotOpened) return launchFileOf(dosPath, kind, std::nullopt, doom1);
    const WadDetails& details = wadDetailsOf(analysis);
    LaunchFile file = launchFileOf(dosPath, kind, details.needs, doom1);
    for (const LevelMap& map : details.maps)
        file.levels.push_back({map.level, map.starts.player1, map.starts.things, !map.starts.cutByBudget});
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
// Reading this many marked files anew says so on the screen as it goes.
constexpr size_t MARKS_SHOWN_AS_READ = 20;
constexpr int READING_ROW = 2;
constexpr char READING_STOPPED[] = "Esc stopped the reading of the marked files";

// The analysis of a marked file: the one kept while the file is unchanged,
// else a new one, kept.
WadAnalysis analysisOfMark(Analyses& analyses, const std::string& path, size_t& read) {
    FileIdentity identity;
    bool identified = hostFileIdentity(path, identity);
    for (const KeptAnalysis& kept : analyses.ofMarks)
        if (identified && kept.analysis->hostPath == path && kept.identity == identity) return *kept.analysis;
    auto analysis = std::make_shared<WadAnalysis>(analyseHostFile(path));
    // Its details are worked out once, and shared by every copy handed out.
    if (hasWadSignature(*analysis)) wadDetailsOf(*analysis);
    ++read;
    std::erase_if(analyses.ofMarks, [&](const KeptAnalysis& kept) { return kept.analysis->hostPath == path; });
    if (identified) analyses.ofMarks.push_back({identity, analysis, 0});
    return *analysis;
}

// Says how far the reading has come, now and then; false once Esc asks to
// stop. Other keys typed meanwhile are dropped: the screen they were typed
// at is not the one they would reach.
bool readingGoesOn(size_t done, size_t total) {
    if (total < MARKS_SHOWN_AS_READ) return true;
    if (done % MARKS_SHOWN_AS_READ == 0) {
        // The count of files read anew, of all the marks.
        std::string text = "Reading the marked files: " + std::to_string(done) + " of " + std::to_string(total) + "  Esc stops  ";
        writeTextAt(READING_ROW, 1, TextColor::LightGrey, text);
    }
    while (keyWaiting()) // also brings the screen up to date
        if (readKey() == KEY_ESC_CODE) return false;
    return true;
}

std::vector<SetFile> markedSet(ProgramState& state, const std::string& highlightedDosPath, bool& stopped) {
    std::vector<SetFile> set;
    if (state.markedFiles.empty()) return set;
    std::string highlighted = hostPathOfDosPath(highlightedDosPath.c_str());
    std::vector<std::string> paths = state.markedFiles;
    if (std::find(paths.begin(), paths.end(), highlighted) == paths.end()) paths.push_back(highlighted);
    // Only the marks of now are kept.
    std::erase_if(state.analyses.ofMarks, [&](const KeptAnalysis& kept) {
        return std::find(paths.begin(), paths.end(), kept.analysis->hostPath) == paths.end();
    });
    size_t read = 0;
    for (const std::string& path : paths) {
        bool isHighlighted = path == highlighted;
        std::string dosPath = isHighlighted ? highlightedDosPath : dosPathOfHostPath(path);
        size_t readBefore = read;
        WadAnalysis analysis = isHighlighted ? lastWadAnalysis(state) : analysisOfMark(state.analyses, path, read);
        if (read != readBefore && !readingGoesOn(read, paths.size())) {
            // What was read is kept, so the next try goes on from there.
            stopped = true;
            return {};
        }
        // A file no drive shows is not one DOS could be given.
        WadKind kind = dosPath.empty() ? WadKind::NotWad : analysis.kind;
        set.push_back({dosPath.empty() ? path : dosPath, kind, std::move(analysis)});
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


namespace {

LaunchFile analysedLaunchFile(ProgramState& state, const std::string& dosPath, WadKind kind, bool doom1) {
    return launchFileOfAnalysis(dosPath, kind, lastWadAnalysis(state), doom1);
}

std::string wadPathOf(const std::string& listingDirectory, const char* baseName) {
    std::string path = listingDirectory;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + wadFileNameOf(baseName);
}

LaunchRequest launchRequestFor(const Setup& setup, bool doom1, const LaunchFile& file, const LevelChoice& choice) {
    const Config& config = setup.config;
    LaunchRequest request;
    request.files = {file};
    request.doom1 = doom1;
    request.warpLevel = choice.level;
    request.skill = choice.skill;
    request.gameDirectory = doom1 ? config.doom1Directory : config.doom2Directory;
    request.extraParameters = config.extraParameters;
    request.usersOwnConfiguration = setup.userConfigurationRead;
    request.extraWordsOfStartDirectory = setup.configurationFileFound && !setup.userConfigurationRead;
    request.levelChosen = choice.chosen;
    request.demo = choice.demo;
    return request;
}

// What the host holds for the request, looked up from the start directory
// as DOS would enter the game directory from it; the directory current
// before is current again afterwards.
LaunchFindings lookUpFrom(const std::string& startDirectory, const LaunchRequest& request) {
    std::string before = currentDirectoryText();
    if (!startDirectory.empty()) enterDirectory(startDirectory);
    LaunchFindings findings = lookUpLaunch(request);
    enterDirectory(before);
    return findings;
}

std::string startText(const LaunchPlan& plan) {
    std::string text = "starts " + plan.programName;
    if (!plan.iwad.empty()) text += " with " + hostBaseNameOf(plan.iwad) + escapedForTerminal(storeOfIwad(plan.iwad));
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

// What Enter takes: the marked set or the highlighted file, and the game
// it is for (0 when it must ask), or why it cannot be played.
struct Selection {
    std::string wadPath;
    WadKind kind = WadKind::NotWad;
    std::vector<SetFile> set;
    int game = 0;
    std::string refusal;
    bool stopped = false; // Esc stopped the reading of the marked files
};

Selection selectionOf(ProgramState& state, const std::string& wadPath) {
    Selection selection;
    selection.wadPath = wadPath;
    selection.kind = lastWadAnalysis(state).kind;
    selection.set = markedSet(state, wadPath, selection.stopped);
    if (selection.stopped) {
        selection.refusal = READING_STOPPED;
    } else if (!selection.set.empty()) {
        selection.refusal = setRefusal(selection.set, selection.game);
    } else if (selection.kind == WadKind::NotWad) {
        selection.refusal = notAWadReason(wadPath);
    } else {
        selection.game = gameWithoutAsking(state.findings, analysedLaunchFile(state, wadPath, selection.kind, true));
    }
    return selection;
}

LaunchRequest requestOf(ProgramState& state, Selection& selection, bool doom1, const LevelChoice& choice) {
    LaunchRequest request =
        launchRequestFor(state.setup, doom1, analysedLaunchFile(state, selection.wadPath, selection.kind, doom1), choice);
    if (selection.set.empty()) return request;
    request.files.clear();
    for (SetFile& file : selection.set)
        request.files.push_back(launchFileOfAnalysis(file.dosPath, file.kind, file.analysis, doom1));
    return request;
}

bool isArchiveEntry(const std::string& dosPath) {
    std::string hostPath = hostPathOfDosPath(dosPath.c_str());
    return !unpackedPathOf(hostPath.empty() ? dosPath : hostPath).empty();
}

void noteSetFiles(const Selection& selection, PlannedStart& start) {
    if (selection.set.empty()) start.setDosPaths = {selection.wadPath};
    for (const SetFile& file : selection.set) start.setDosPaths.push_back(file.dosPath);
    for (const std::string& path : start.setDosPaths) start.setInArchive = start.setInArchive || isArchiveEntry(path);
}

// A port that gives up says so in its output and ends soon after.
constexpr double GIVING_UP_SECONDS = 5;
constexpr const char* GIVING_UP_SIGNS[] = {"I_Error", "not found", "Error:", "error:", "Segmentation fault"};
constexpr size_t LAST_LINES_SHOWN = 8;
constexpr char GAME_LOGS[] = "/kerdal/logs";
constexpr unsigned LOG_DIRECTORY_MODE = 0700;

std::string howItEnded(const ProgramEnd& end) {
    switch (end.how) {
    case ProgramEnd::How::NotStarted: return "could not be started: " + end.failure;
    case ProgramEnd::How::Signalled: {
        const char* name = sigabbrev_np(end.code);
        return "killed by " + (name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(end.code));
    }
    case ProgramEnd::How::Exited: break;
    }
    return "status " + std::to_string(end.code);
}

bool endedInFailure(const ProgramEnd& end) {
    if (end.how != ProgramEnd::How::Exited || end.code != 0) return true;
    if (end.seconds > GIVING_UP_SECONDS) return false;
    for (const char* sign : GIVING_UP_SIGNS)
        if (end.output.find(sign) != std::string::npos) return true;
    return false;
}

// The last lines the game printed, escaped as host names are.
std::vector<std::string> lastLinesOf(const std::string& output) {
    std::vector<std::string> lines = splitAt(output, "\n", EmptyParts::Drop);
    if (lines.size() > LAST_LINES_SHOWN) lines.erase(lines.begin(), lines.end() - LAST_LINES_SHOWN);
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = escapedForTerminal(line);
    }
    return lines;
}

// The last of what the game printed, kept in the state home for a look
// afterwards: one file for each WAD, the last run's; why it could not be.
// The name a start's log and statistics go under: the last file's stem.
std::string stemOfTheStart(const PlannedStart& start) {
    return start.request.files.empty() ? "game" : saveDirectoryName(start.request.files.back().hostName);
}

Result<std::string> writeGameLog(const PlannedStart& start, const ProgramEnd& end) {
    std::string directory = xdgHome(XdgHome::State) + GAME_LOGS;
    if (Result<std::string> made = makePrivateDirectories(directory, LOG_DIRECTORY_MODE); !made.ok()) return made;
    return writeWholeFile(directory + "/" + stemOfTheStart(start) + ".log", end.output);
}

// The game ended in a way the player should hear of: a frame over the
// screen until a key.
constexpr char GAME_ENDED[] = " The game ended ";

// An installed port that plays a family beyond the one that failed, and
// plays what the files need: the first of the search order.
const PortCandidate* portToTry(const PlannedStart& start) {
    for (const PortCandidate& port : start.findings.installedPorts)
        if (port.name != start.plan.portName && playsBeyond(port.name, start.plan.portName)) return &port;
    return nullptr;
}

// The frame over the screen until a key; true when that key was Enter on
// "Enter: try PORT".
bool showGameEnd(uint16_t withoutMouse, const PlannedStart& start, const ProgramEnd& end, const Result<std::string>& log,
                 const PortCandidate* another) {
    std::vector<std::string> paragraphs{start.plan.programName + " " + howItEnded(end)};
    for (std::string& line : lastLinesOf(end.output)) paragraphs.push_back(std::move(line));
    paragraphs.push_back(log.ok() ? "What it printed: " + escapedForTerminal(*log)
                                  : "What it printed is not kept: " + escapedForTerminal(log.failure));
    if (another != nullptr) paragraphs.push_back("Enter: try " + escapedForTerminal(another->name));
    return showNotice(withoutMouse, GAME_ENDED, paragraphs) == KEY_ENTER_CODE && another != nullptr;
}

// The start, for the list of what was played: the highlighted file as it
// stands, the port, the level.
PlayRecord playOf(ProgramState& state, const PlannedStart& start, bool failed) {
    PlayRecord play;
    play.file = storedFileAt(lastWadAnalysis(state).hostPath);
    play.playedAt = static_cast<int64_t>(std::time(nullptr));
    play.port = start.plan.programName;
    play.level = warpTarget(start.request);
    play.failed = failed;
    return play;
}

// The same start in another port, as if DOOMPORT named it.
PlannedStart withPort(const PlannedStart& start, const PortCandidate& port) {
    PlannedStart other = start;
    other.findings.usersPortSource = PortChoiceSource::Variable;
    other.findings.usersPort = succeeded(port);
    Result<LaunchPlan> plan = planLaunch(other.request, other.findings);
    other.refusal = plan.ok() ? std::string() : plan.failure;
    if (plan.ok()) other.plan = std::move(*plan);
    return other;
}

// A line under the start's heading when the log's directory cannot be
// made, so that a game that ends well tells of it too.
std::string unkeptLogLine() {
    Result<std::string> made = makePrivateDirectories(xdgHome(XdgHome::State) + GAME_LOGS, LOG_DIRECTORY_MODE);
    return made.ok() ? std::string() : "  Kerdal: what the game prints is not kept: " + escapedForTerminal(made.failure) + "\n";
}

// The levels the game finished, kept for the files of the start and its IWAD.
void recordTheLevelsFinished(ProgramState& state, const PlannedStart& start, const StatsRun& stats) {
    FinishedGame game;
    game.levels = takeFinishedLevels(stats, start.request.doom1);
    if (game.levels.empty()) return;
    game.file = storedSetAt(hostPathsOfTheStart(state));
    game.iwad = start.plan.iwad.empty() ? std::string() : lowerCaseAscii(hostBaseNameOf(start.plan.iwad));
    game.port = start.plan.portName;
    game.skill = start.request.skill;
    game.endedAt = static_cast<int64_t>(std::time(nullptr));
    recordFinishedLevels(state.store, game);
}

// The plan as it is run: a port inside a Flatpak's sandbox cannot reach
// Kerdal's directories, so only a port run directly is asked for statistics.
LaunchPlan planAsRun(const PlannedStart& start, StatsRun& stats) {
    LaunchPlan plan = start.plan;
    bool sandboxed = !start.findings.flatpak.empty() && plan.command.program == start.findings.flatpak;
    if (!sandboxed) stats = collectStatsOf(plan.command, plan.portName, stemOfTheStart(start));
    return plan;
}

void playAndComeBack(ProgramState& state, const BeforeEnter& before, const PlannedStart& first) {
    uint16_t withoutMouse = state.setup.mouseAbsent;
    PlannedStart start = first;
    for (;;) {
        StatsRun stats;
        LaunchPlan played = planAsRun(start, stats);
        ProgramEnd end = runProgram(played.command, startHeading(played, hostPathOfCurrentDirectory()) + unkeptLogLine());
        recordPlay(state.store, playOf(state, start, endedInFailure(end)));
        recordTheLevelsFinished(state, start, stats);
        Result<std::string> log = writeGameLog(start, end);
        restoreScreen(before.screen);
        // A game that ended well says nothing, unless its log could not be kept.
        if (!endedInFailure(end)) {
            if (!log.ok()) {
                showNotice(withoutMouse, GAME_ENDED, {"What it printed is not kept: " + escapedForTerminal(log.failure)});
                restoreScreen(before.screen);
            }
            break;
        }
        const PortCandidate* another = portToTry(start);
        bool tryAnother = showGameEnd(withoutMouse, start, end, log, another);
        restoreScreen(before.screen);
        if (!tryAnother) break;
        PlannedStart retried = withPort(start, *another);
        if (!retried.refusal.empty()) {
            showRefusal(withoutMouse, retried.refusal);
            restoreScreen(before.screen);
            break;
        }
        start = std::move(retried);
    }
    if (withoutMouse == 0) mouseShow();
}

// Puts in place what the start needs before the game runs: the unpacked
// archive entries, the demo's cache file and the save directory. The
// reason when one cannot be made.
std::string prepareTheStart(const WadAnalysis& analysis, const PlannedStart& start) {
    const LaunchPlan& plan = start.plan;
    for (const std::string& entry : plan.toUnpack)
        if (Result<std::string> unpacked = unpackArchiveEntry(entry); !unpacked.ok()) return unpacked.failure;
    if (!plan.demoToWrite.empty())
        if (std::string failure = writeDemoToCache(analysis, start.request.demo, plan.demoToWrite); !failure.empty())
            return failure;
    // The only thing Kerdal writes beside its cache: the saves of the WAD.
    if (!plan.saveDirectory.empty())
        if (Result<std::string> made = makePrivateDirectories(plan.saveDirectory, SAVE_DIRECTORY_MODE); !made.ok())
            return made.failure;
    return {};
}

} // namespace

namespace {

// The port kept for the highlighted file on the level screen stands for
// DOOMPORT; one no longer installed, or that no longer plays the files, is
// dropped with a line saying so.
bool takePortChosenForTheFile(ProgramState& state, PlannedStart& start) {
    StoredFile file = storedFileAt(lastWadAnalysis(state).hostPath);
    std::string chosen = chosenPortOf(state.store, file);
    if (chosen.empty()) return false;
    PortNeeds needs = needsOfRequest(start.request);
    for (const PortCandidate& port : start.findings.installedPorts) {
        if (port.name != chosen || !portPlaysNeeds(port.name, needs)) continue;
        start.findings.usersPortSource = PortChoiceSource::ChosenForTheFile;
        start.findings.usersPort = succeeded(port);
        return true;
    }
    choosePortFor(state.store, file, "");
    start.request.notes.push_back("kerdal: " + escapedForTerminal(chosen) + ", the port chosen for " +
                                  escapedForTerminal(hostBaseNameOf(file.hostPath)) +
                                  ", is no longer installed or does not play it: the choice is dropped");
    return false;
}

// The IWAD kept for the file stands for the one the look-up would take;
// one no longer found is dropped with a line saying so.
bool takeIwadChosenForTheFile(ProgramState& state, PlannedStart& start) {
    StoredFile file = storedFileAt(lastWadAnalysis(state).hostPath);
    std::string chosen = chosenIwadOf(state.store, file);
    if (chosen.empty()) return false;
    const std::vector<std::string>& found = start.findings.iwadsFound;
    if (std::find(found.begin(), found.end(), chosen) != found.end()) {
        start.findings.iwad = succeeded(chosen);
        return true;
    }
    chooseIwadFor(state.store, file, "");
    start.request.notes.push_back("kerdal: " + escapedForTerminal(chosen) + ", the IWAD chosen for " +
                                  escapedForTerminal(hostBaseNameOf(file.hostPath)) + ", is gone: the choice is dropped");
    return false;
}

} // namespace

std::vector<std::string> iwadsForTheFile(ProgramState& state, const std::string& listingDirectory) {
    return planStart(state, listingDirectory, choiceOfFindings(state.findings), firstPossibleGame(state.findings))
        .findings.iwadsFound;
}

std::vector<std::string> portsPlayingTheFile(ProgramState& state, const std::string& listingDirectory) {
    PlannedStart start = planStart(state, listingDirectory, choiceOfFindings(state.findings), firstPossibleGame(state.findings));
    std::vector<std::string> names;
    PortNeeds needs = needsOfRequest(start.request);
    for (const PortCandidate& port : start.findings.installedPorts)
        if (portPlaysNeeds(port.name, needs) && std::find(names.begin(), names.end(), port.name) == names.end())
            names.push_back(port.name);
    return names;
}

bool readTheMarkedFiles(ProgramState& state) {
    size_t read = 0;
    for (const std::string& path : state.markedFiles) {
        size_t readBefore = read;
        analysisOfMark(state.analyses, path, read);
        if (read != readBefore && !readingGoesOn(read, state.markedFiles.size())) return false;
    }
    return true;
}

WadAnalysis analysisOfMarkedFile(ProgramState& state, const std::string& hostPath) {
    size_t read = 0;
    return analysisOfMark(state.analyses, hostPath, read);
}

std::vector<std::string> hostPathsOfTheStart(ProgramState& state) {
    std::vector<std::string> paths = state.markedFiles;
    const std::string& highlighted = lastWadAnalysis(state).hostPath;
    if (std::find(paths.begin(), paths.end(), highlighted) == paths.end()) paths.push_back(highlighted);
    return paths;
}

int firstPossibleGame(const Findings& findings) { return findings.doom1Possible == GAME_POSSIBLE ? 1 : 2; }

// The analyses of the files of the start, in load order: the kept ones
// where there are, so that what is read of them is read once.
std::vector<WadAnalysis*> analysesOfTheStart(ProgramState& state, Selection& selection) {
    std::vector<WadAnalysis*> analyses;
    if (selection.set.empty()) analyses.push_back(&lastWadAnalysis(state));
    for (SetFile& file : selection.set) {
        WadAnalysis* kept = &file.analysis;
        if (file.analysis.hostPath == lastWadAnalysis(state).hostPath) kept = &lastWadAnalysis(state);
        for (KeptAnalysis& mark : state.analyses.ofMarks)
            if (mark.analysis->hostPath == file.analysis.hostPath) kept = mark.analysis.get();
        analyses.push_back(kept);
    }
    return analyses;
}

constexpr size_t IWADS_KEPT = 8;

// The textures and flats the IWAD defines, read again only when it changed.
std::shared_ptr<const WadSurfaces> surfacesOfIwad(Analyses& analyses, const std::string& hostPath) {
    FileIdentity identity;
    bool identified = hostFileIdentity(hostPath, identity);
    for (const KeptSurfaces& kept : analyses.ofIwads)
        if (identified && kept.hostPath == hostPath && kept.identity == identity) return kept.surfaces;
    auto surfaces = std::make_shared<const WadSurfaces>(definedSurfacesOf(hostPath));
    std::erase_if(analyses.ofIwads, [&](const KeptSurfaces& kept) { return kept.hostPath == hostPath; });
    if (analyses.ofIwads.size() >= IWADS_KEPT) analyses.ofIwads.erase(analyses.ofIwads.begin());
    if (identified) analyses.ofIwads.push_back({hostPath, identity, surfaces});
    return surfaces;
}

constexpr size_t MISSING_NAMES_SAID = 3;

// "MAP01 flat _NOTHING, MAP03 texture SKY9 and 4 more".
std::string missingNamesText(const std::vector<std::string>& names) {
    std::vector<std::string> said(names.begin(), names.begin() + static_cast<long>(std::min(names.size(), MISSING_NAMES_SAID)));
    std::string text = joinedList(said);
    if (names.size() > said.size()) text += " and " + std::to_string(names.size() - said.size()) + " more";
    return escapedForTerminal(text);
}

// The names the files' levels name that neither they nor the IWAD define.
size_t countMissing(const std::vector<const WadSurfaces*>& definitions, size_t files) {
    size_t missing = 0;
    for (size_t i = 0; i < files; ++i)
        for (const LevelSurfaces& level : definitions[i + 1]->levels) missing += missingSurfaces(level, definitions).size();
    return missing;
}

bool definesAnything(const WadSurfaces& iwad) { return iwad.textureDefinitions && !iwad.flats.empty(); }

// Where the IWAD taken lacks names the levels use and another IWAD found of
// the game has them all (Final Doom's textures), the file is for that one:
// the start takes it and says so, unless the level screen chose the IWAD.
void takeTheIwadTheLevelsNeed(Analyses& kept, PlannedStart& start, std::vector<const WadSurfaces*>& definitions,
                              std::shared_ptr<const WadSurfaces>& iwad, size_t files) {
    if (start.iwadChosen || countMissing(definitions, files) == 0) return;
    for (const std::string& other : start.findings.iwadsFound) {
        if (other == *start.findings.iwad) continue;
        std::shared_ptr<const WadSurfaces> candidate = surfacesOfIwad(kept, other);
        if (!definesAnything(*candidate)) continue;
        definitions[0] = candidate.get();
        if (countMissing(definitions, files) == 0) {
            start.request.notes.push_back("kerdal: the levels use textures or flats that " +
                                          escapedForTerminal(hostBaseNameOf(other)) + " has and " +
                                          escapedForTerminal(hostBaseNameOf(*start.findings.iwad)) +
                                          " lacks; starting with " + escapedForTerminal(hostBaseNameOf(other)));
            start.findings.iwad = succeeded(other);
            iwad = std::move(candidate);
            break;
        }
    }
    definitions[0] = iwad.get();
}

// Names that are Final Doom's own textures tell which IWAD the file was
// made for, when no IWAD found has them.
void sayWhichIwadIsWanted(PlannedStart& start, const std::vector<std::string>& missingNames) {
    const FinalDoomIwad* wanted = finalDoomIwadOfTextures(missingNames);
    if (wanted == nullptr) return;
    start.request.notes.push_back(std::string("kerdal: the levels use textures of ") + wanted->title + "; put " +
                                  wanted->name + " where the IWADs are looked for, and Enter takes it");
}

// A level naming a texture or flat that neither the files nor the IWAD
// define stops chocolate-doom (R_FlatNumForName, R_TextureNumForName),
// where crispy-doom, woof and dsda-doom go on: such a file needs more than
// a vanilla port, and the start says which names are missing. An IWAD
// that defines no textures or flats is no game's, and tells nothing.
void raiseForMissingSurfaces(Analyses& kept, const std::vector<WadAnalysis*>& analyses, PlannedStart& start) {
    if (!start.findings.iwad.ok() || analyses.size() != start.request.files.size()) return;
    std::shared_ptr<const WadSurfaces> iwad = surfacesOfIwad(kept, *start.findings.iwad);
    if (!definesAnything(*iwad)) return;
    std::vector<const WadSurfaces*> definitions{iwad.get()};
    for (WadAnalysis* analysis : analyses) definitions.push_back(&wadSurfacesOf(*analysis));
    takeTheIwadTheLevelsNeed(kept, start, definitions, iwad, analyses.size());
    // Only a vanilla port stops on a missing name: a file that needs more
    // (a ZDoom one with textures of its own kind) is told nothing.
    std::vector<std::string> missingNames, missingOfAll;
    for (size_t i = 0; i < analyses.size(); ++i)
        for (const LevelSurfaces& level : definitions[i + 1]->levels)
            for (std::string& name : missingSurfaces(level, definitions)) missingOfAll.push_back(std::move(name));
    if (missingOfAll.empty()) return;
    sayWhichIwadIsWanted(start, missingOfAll);
    PortNeeds needs = needsOfRequest(start.request);
    if (needs.known && needs.wad.family != PortFamily::Vanilla) return;
    for (size_t i = 0; i < analyses.size(); ++i) {
        PortNeeds& needs = start.request.files[i].needs;
        for (const LevelSurfaces& level : definitions[i + 1]->levels) {
            std::vector<std::string> missing = missingSurfaces(level, definitions);
            if (missing.empty()) continue;
            for (const std::string& name : missing) missingNames.push_back(level.level + " " + name);
            if (!needs.known || needs.wad.family != PortFamily::Vanilla) continue;
            needs.wad.family = PortFamily::LimitRemoving;
            needs.wad.reason = level.level + ": " + missing.front() + " missing";
            needs.wad.complevel = complevelOf(needs.wad.family, start.request.doom1);
        }
    }
    if (missingNames.empty()) return;
    start.request.notes.push_back("kerdal: neither the files nor " + escapedForTerminal(hostBaseNameOf(*start.findings.iwad)) +
                                  " have " + missingNamesText(missingNames) + "; chocolate-doom stops on them");
}

// Continue: the newest save of the start's save directory, in the port
// that loads it; why not, when it cannot be.
std::string loadTheNewestSave(PlannedStart& start) {
    std::vector<std::string> directories = saveDirectoriesOf(start);
    if (directories.empty()) return "nothing to continue: saves are off, as KERDAL_SAVES is empty";
    std::vector<FoundSave> saves = newestSaves(directories, start.request.doom1);
    if (saves.empty()) return "nothing to continue: no save in " + escapedForTerminal(joinedList(directories, " or "));
    std::string refusal = continueFrom(start, saves.front());
    if (refusal.empty()) start.portChosen = false; // the save's port, whatever was chosen
    return refusal;
}

PlannedStart planStart(ProgramState& state, const std::string& listingDirectory, const LevelChoice& choice,
                       int answer) {
    PlannedStart start;
    Selection selection = selectionOf(state, wadPathOf(listingDirectory, highlightedEntry(state).name));
    noteSetFiles(selection, start);
    start.stopped = selection.stopped;
    if (!selection.refusal.empty()) {
        start.refusal = selection.refusal;
        return start;
    }
    start.game = selection.game != 0 ? selection.game : answer;
    if (start.game == 0) {
        start.asksWhichGame = true;
        return start;
    }
    start.request = requestOf(state, selection, start.game == 1, choice);
    start.refusal = prepareDemo(lastWadAnalysis(state), start.request);
    if (!start.refusal.empty()) return start;
    start.findings = lookUpFrom(state.setup.startupDirectory, start.request);
    if (start.findings.iwad.ok()) start.iwadFound = *start.findings.iwad;
    start.portChosen = takePortChosenForTheFile(state, start);
    start.iwadChosen = takeIwadChosenForTheFile(state, start);
    raiseForMissingSurfaces(state.analyses, analysesOfTheStart(state, selection), start);
    if (choice.continues && !(start.refusal = loadTheNewestSave(start)).empty()) return start;
    Result<LaunchPlan> plan = planLaunch(start.request, start.findings);
    if (!plan.ok()) start.refusal = plan.failure;
    else start.plan = std::move(*plan);
    return start;
}

// The level warped to, when the analysis did not read its things to the end.
std::string unreadLevelNote(const LaunchRequest& request) {
    std::string target = warpTarget(request);
    for (const LaunchFile& file : request.files)
        for (const LaunchLevel& level : file.levels)
            if (level.level == target && !level.readWhole) return "; " + target + ": its things were not read to the end";
    return {};
}

std::string startPreview(const PlannedStart& start) {
    if (!start.refusal.empty()) return start.refusal;
    if (start.asksWhichGame) return "asks: Play DOOM 1 or 2";
    std::string text = startText(start.plan) + unreadLevelNote(start.request);
    if (start.portChosen) text += "; your choice of port (P)";
    if (start.iwadChosen) text += "; your choice of IWAD (I)";
    if (start.request.files.size() > 1) {
        std::vector<std::string> names;
        for (const LaunchFile& file : start.request.files) names.push_back(escapedForTerminal(file.hostName));
        text += "; files " + joinedList(names, ", ");
    }
    return text;
}

std::vector<std::string> madeByTheStart(const LaunchPlan& plan) {
    std::vector<std::string> made;
    for (const std::string& entry : plan.toUnpack) made.push_back(unpackedPathOf(entry));
    if (!plan.demoToWrite.empty()) made.push_back(plan.demoToWrite);
    if (!plan.saveDirectory.empty()) made.push_back(plan.saveDirectory);
    return made;
}

LevelChoice choiceOfFindings(const Findings& findings) { return {findings.warpLevel, findings.chosenSkill}; }

LevelChoice continuingChoice(const Findings& findings) {
    LevelChoice choice = choiceOfFindings(findings);
    choice.continues = true;
    return choice;
}

EnterOutcome pressEnter(ProgramState& state) { return pressEnterAt(state, choiceOfFindings(state.findings)); }

EnterOutcome pressEnterAt(ProgramState& state, const LevelChoice& choice) {
    uint16_t withoutMouse = state.setup.mouseAbsent;
    if (withoutMouse == 0) mouseHide();
    BeforeEnter before{takeScreenSnapshot(), currentDirectoryText()};
    showTitleScreen();
    writeOutput("\n");
    if (pageIsEmpty(state.page)) return {EnterEnd::EmptyDirectory};
    // A marked file deleted since: its mark goes, and Enter says so before anything starts.
    if (std::vector<std::string> gone = dropMarksOfVanishedFiles(state.markedFiles); !gone.empty())
        return refuseInPlace(withoutMouse, before, vanishedMarksText(gone));
    PlannedStart start = planStart(state, before.listingDirectory, choice);
    if (start.stopped) return stayInPlace(withoutMouse, before);
    if (start.asksWhichGame) {
        int answer = askWhichGame();
        if (answer == 0) return {EnterEnd::Cancelled};
        start = planStart(state, before.listingDirectory, choice, answer);
    }
    if (!start.refusal.empty()) return refuseInPlace(withoutMouse, before, start.refusal);
    if (std::string failure = prepareTheStart(lastWadAnalysis(state), start); !failure.empty())
        return refuseInPlace(withoutMouse, before, failure);
    if (state.setup.startsByReplacing) {
        recordPlay(state.store, playOf(state, start, false));
        return {EnterEnd::Start, std::move(start.plan)};
    }
    playAndComeBack(state, before, start);
    return {EnterEnd::Played};
}

std::string startHeading(const LaunchPlan& plan, const std::string& startHostDirectory) {
    std::string text = startText(plan);
    std::string heading = "Kerdal: starting " + (text.rfind("starts ", 0) == 0 ? text.substr(7) : text) + "\n";
    return heading + "  " + shellLineOf(succeeded(plan), startHostDirectory) + "\n";
}

void startPlannedGame(const LaunchPlan& plan) {
    std::string failure = replaceProgram(plan.command, plan.programName);
    setTextColor(TextColor::LightGrey);
    outText(failure.c_str());
    writeOutput("\n");
    exitProgram(EXIT_STATUS_GAME_NOT_STARTED);
}

void endWithNothingStarted() {
    writeOutput("\n");
    exitProgram(EXIT_STATUS_NOTHING_STARTED);
}
