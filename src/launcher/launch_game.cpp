// The launch: back to the start directory, the title, the question which
// game when the file fits both or neither, and the game in its directory.
#include "launcher/launch_game.h"

#include "panel/panel_analysis.h"
#include "launcher/file_needs.h"
#include "launcher/launch_lookup.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/host/program_start.h"
#include "state/program_state.h"
#include "title/title_screen.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

[[noreturn]] void endWithFailure(const std::string& reason) {
    setTextColor(TextColor::LightGrey);
    outText(reason.c_str());
    writeOutput("\n");
    exitProgram(EXIT_STATUS_GAME_NOT_STARTED);
}

} // namespace

std::optional<WadNeeds> verdictOfAnalysedFile() {
    WadAnalysis& analysis = lastWadAnalysis();
    if (analysis.end == WalkEnd::NotOpened) return std::nullopt;
    return wadDetailsOf(analysis).needs;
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
    return request;
}

Result<LaunchPlan> planFrom(const std::string& startDirectory, const LaunchRequest& request) {
    std::string before = currentDirectoryText();
    if (!startDirectory.empty()) enterDirectory(startDirectory);
    Result<LaunchPlan> plan = planLaunch(request, lookUpLaunch(request));
    enterDirectory(before);
    return plan;
}

std::string launchPreview(const std::string& listingDirectory, const char* baseName, const WadNeeds& verdict) {
    std::string wadPath = wadPathOf(listingDirectory, baseName);
    WadKind kind = wadKindOf(wadPath);
    if (kind == WadKind::NotWad) return notAWadReason(wadPath);
    if (doom1Possible == doom2Possible) return "asks: Play DOOM 1 or 2";
    bool doom1 = doom1Possible == GAME_POSSIBLE;
    LaunchRequest request = launchRequestFor(doom1, launchFileOf(wadPath, kind, verdict, doom1), choiceOfState());
    Result<LaunchPlan> plan = planFrom(startupDirectory != nullptr ? startupDirectory : "", request);
    return plan.ok() ? "starts " + plan->programName : plan.failure;
}

bool launchGame(uint16_t withoutMouse, uint16_t selected) { return launchGameAt(withoutMouse, selected, choiceOfState()); }

bool launchGameAt(uint16_t withoutMouse, uint16_t selected, const LevelChoice& choice) {
    if (withoutMouse == 0) mouseHide();
    std::string listingDirectory = currentDirectoryText();
    std::string startDirectory = startupDirectory != nullptr ? startupDirectory : "";
    restoreStartupDirectory();
    showTitleScreen();
    writeOutput("\n");
    if (pageIsEmpty()) {
        writeOutput("\n");
        exitProgram(EXIT_STATUS_NOTHING_STARTED);
    }
    std::string wadPath = wadPathOf(listingDirectory, filePage[selected].name);
    WadKind kind = wadKindOf(wadPath);
    if (kind == WadKind::NotWad) endWithFailure(notAWadReason(wadPath));
    if (doom1Possible == doom2Possible && !askWhichGame()) {
        returnToTheList(listingDirectory, startDirectory);
        return false;
    }
    bool doom1 = doom1Possible == GAME_POSSIBLE;
    LaunchFile file = launchFileOf(wadPath, kind, verdictOfAnalysedFile(), doom1);
    LaunchRequest request = launchRequestFor(doom1, file, choice);
    // Looked up from the start directory; the game directory stays current.
    Result<LaunchPlan> plan = planLaunch(request, lookUpLaunch(request));
    if (!plan.ok()) endWithFailure(plan.failure);
    endWithFailure(replaceProgram(plan->command, plan->programName));
}
