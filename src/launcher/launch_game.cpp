// The launch: back to the start directory, the title, the question which
// game when the file fits both or neither, and the game in its directory.
#include "launcher/launch_game.h"

#include "launcher/extra_words.h"
#include "launcher/warp_arguments.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "state/program_state.h"
#include "title/title_screen.h"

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

std::string wadPathOf(const std::string& listingDirectory, const char* baseName) {
    std::string path = listingDirectory;
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + wadFileNameOf(baseName);
}

void writeColored(TextColor color, const char* text) {
    setTextColor(color);
    outText(text);
}

void discardWaitingKeys() {
    while (keyWaiting()) readKey();
}

uint8_t readGameChoice() {
    for (;;) {
        uint8_t code = readKey();
        if (code == KEY_EXTENDED) {
            readKey(); // an extended key is no answer
            continue;
        }
        if (code == '1' || code == '2') return code;
    }
}

void askWhichGame() {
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
    char answer[2] = {static_cast<char>(choice), '\0'};
    outText(answer);
    setTextPosition(ANSWER_ROW, 1);
    bool doom1 = choice == '1';
    doom1Possible = doom1 ? GAME_POSSIBLE : GAME_RULED_OUT;
    doom2Possible = doom1 ? GAME_RULED_OUT : GAME_POSSIBLE;
}

void enterGameDirectory(const char* directory) {
    // The drive letter is taken as it stands: a lower-case one names no drive.
    setDrive(driveNumberOfLetter(directory[0]));
    changeDirectory(directory);
}

void startProgram(const char* name, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    replaceProgram(name, argv.data());
}

std::vector<std::string> withExtraWords(std::vector<std::string> arguments) {
    for (std::string& word : splitExtraWords(config.extraParameters)) arguments.push_back(std::move(word));
    return arguments;
}

void startDoom1(const std::string& wadPath) {
    Doom1Warp warp = doom1WarpArguments(warpLevel);
    enterGameDirectory(config.doom1Directory);
    startProgram("DOOM", withExtraWords({"DOOM", "-warp", warp.episode, warp.mission, "-file", wadPath}));
}

void startDoom2(const std::string& wadPath) {
    std::string map = doom2WarpArgument(warpLevel);
    enterGameDirectory(config.doom2Directory);
    startProgram("DOOM2", withExtraWords({"DOOM2", "-warp", map, "-file", wadPath}));
}

[[noreturn]] void endWithFailure() {
    setTextColor(TextColor::LightGrey);
    outText(programStartFailure());
    writeOutput("\n");
    exitProgram(EXIT_STATUS_GAME_NOT_STARTED);
}

} // namespace

void launchGame(uint16_t withoutMouse, uint16_t selected) {
    if (withoutMouse == 0) mouseHide();
    std::string listingDirectory = currentDirectoryText();
    restoreStartupDirectory();
    showTitleScreen();
    writeOutput("\n");
    if (pageIsEmpty()) {
        writeOutput("\n");
        exitProgram(EXIT_STATUS_NOTHING_STARTED);
    }
    std::string wadPath = wadPathOf(listingDirectory, filePage[selected].name);
    if (doom1Possible == doom2Possible) askWhichGame();
    if (doom1Possible == GAME_POSSIBLE) {
        startDoom1(wadPath);
    } else {
        startDoom2(wadPath);
    }
    endWithFailure();
}
