// The launch: back to the start directory, the title, the question which
// game when the file fits both or neither, and the game in its directory.
#include "launcher/launch_game.h"

#include "launcher/extra_words.h"
#include "launcher/file_needs.h"
#include "launcher/warp_arguments.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/host/program_start.h"
#include "platform/text/escaped_text.h"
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

// Back in the listing directory with the start directory to restore, as
// before Enter, for the exit that Esc in the list makes.
void returnToTheList(const std::string& listingDirectory, const std::string& startDirectory) {
    startupDirectory = static_cast<char*>(std::malloc(startDirectory.size() + 1));
    if (startupDirectory != nullptr) std::memcpy(startupDirectory, startDirectory.c_str(), startDirectory.size() + 1);
    setDrive(driveNumberOfLetter(listingDirectory.empty() ? '\0' : listingDirectory[0]));
    changeDirectory(listingDirectory.c_str());
}

std::vector<std::string> withExtraWords(std::vector<std::string> arguments) {
    for (std::string& word : splitExtraWords(config.extraParameters)) arguments.push_back(std::move(word));
    return arguments;
}

bool namesADrive(const char* directory) { return directory[0] != '\0' && directory[1] == ':'; }

} // namespace

std::string wadPathOf(const std::string& listingDirectory, const char* baseName) {
    std::string path = listingDirectory;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + wadFileNameOf(baseName);
}

void enterGameDirectory(const char* directory) {
    // The drive letter is taken as it stands: a lower-case one names no drive.
    setDrive(driveNumberOfLetter(directory[0]));
    bool entered = changeDirectory(directory) == 0 &&
                   (!namesADrive(directory) || currentDrive() == driveNumberOfLetter(upperAscii(directory[0])));
    // A program of the host is taken only from a directory that the user's
    // own configuration names.
    setHostProgramsTrusted(userConfigurationRead && entered);
}

// The game warps to the file's first level; a file without levels (a
// sound or graphics add-on) starts as the game does.
GameCommand gameCommandFor(bool doom1, const std::string& wadPath, WadKind kind) {
    std::vector<std::string> arguments{doom1 ? "DOOM" : "DOOM2"};
    if (warpLevel[0] != '\0') {
        arguments.push_back("-warp");
        if (doom1) {
            Doom1Warp warp = doom1WarpArguments(warpLevel);
            arguments.push_back(warp.episode);
            arguments.push_back(warp.mission);
        } else {
            arguments.push_back(doom2WarpArgument(warpLevel));
        }
    }
    if (chosenSkill != 0) {
        arguments.push_back("-skill");
        arguments.push_back(std::to_string(chosenSkill));
    }
    // An IWAD is the game itself, not an add-on to another one.
    arguments.push_back(kind == WadKind::Iwad ? "-iwad" : "-file");
    arguments.push_back(wadPath);
    return {doom1 ? "DOOM" : "DOOM2", doom1 ? config.doom1Directory : config.doom2Directory,
            withExtraWords(std::move(arguments))};
}

std::string launchPreview(const std::string& listingDirectory, const char* baseName, const WadNeeds& verdict) {
    std::string wadPath = wadPathOf(listingDirectory, baseName);
    WadKind kind = wadKindOf(wadPath);
    if (kind == WadKind::NotWad) return notAWadReason(wadPath);
    if (doom1Possible == doom2Possible) return "asks: Play DOOM 1 or 2";
    bool doom1 = doom1Possible == GAME_POSSIBLE;
    setGameFileNeeds(portNeedsOf(wadPath, verdict));
    if (startupDirectory != nullptr) {
        setDrive(driveNumberOfLetter(startupDirectory[0]));
        changeDirectory(startupDirectory);
    }
    GameCommand command = gameCommandFor(doom1, wadPath, kind);
    enterGameDirectory(command.directory);
    ProgramPlan plan = planProgramStart(command.program, argumentVector(command).data());
    setDrive(driveNumberOfLetter(listingDirectory.empty() ? '\0' : listingDirectory[0]));
    changeDirectory(listingDirectory.c_str());
    return plan.ready ? "starts " + plan.program : plan.failure;
}

std::string notAWadReason(const std::string& wadPath) {
    return escapedForTerminal(hostFileNameOf(wadPath)) + " is not a WAD file: it does not start with IWAD or PWAD";
}

std::vector<const char*> argumentVector(const GameCommand& command) {
    std::vector<const char*> argv;
    for (const std::string& argument : command.arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return argv;
}

namespace {

void startGame(bool doom1, const std::string& wadPath, WadKind kind) {
    GameCommand command = gameCommandFor(doom1, wadPath, kind);
    enterGameDirectory(command.directory);
    replaceProgram(command.program, argumentVector(command).data());
}

[[noreturn]] void endWithFailure(const char* reason) {
    setTextColor(TextColor::LightGrey);
    outText(reason);
    writeOutput("\n");
    exitProgram(EXIT_STATUS_GAME_NOT_STARTED);
}

} // namespace

bool launchGame(uint16_t withoutMouse, uint16_t selected) {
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
    if (kind == WadKind::NotWad) endWithFailure(notAWadReason(wadPath).c_str());
    if (doom1Possible == doom2Possible && !askWhichGame()) {
        returnToTheList(listingDirectory, startDirectory);
        return false;
    }
    bool doom1 = doom1Possible == GAME_POSSIBLE;
    setGameFileNeeds(needsOfAnalysedFile(wadPath, doom1));
    startGame(doom1, wadPath, kind);
    endWithFailure(programStartFailure());
}
