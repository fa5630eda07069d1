// The game's words: -warp to the level, -skill, the files and the extra
// words, as DOS passes them; and the level a start goes to.
#include "launcher/plan_parts.h"

#include "analysis/level_detection.h"
#include "launcher/extra_words.h"
#include "launcher/warp_arguments.h"
#include "platform/text/escaped_text.h"

#include <cstdio>

namespace {

// 1 for an ExMy of DOOM, 2 for a MAPnn of DOOM 2, 0 for any other marker.
int gameOfLevel(const std::string& level) { return parseLevelName(level).game; }

bool levelsKnown(const LaunchRequest& request) {
    for (const LaunchFile& file : request.files)
        if (!file.levels.empty()) return true;
    return false;
}

// The warp arguments read from fixed positions of the level's name, as
// DOS passes them: "2" "5" for E2M5, "07" for MAP07.
std::vector<std::string> fixedWarpWords(const std::string& level, bool doom1) {
    if (!doom1) return {doom2WarpArgument(level.c_str())};
    Doom1Warp warp = doom1WarpArguments(level.c_str());
    return {warp.episode, warp.mission};
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The level the warp arguments take the game to, or empty when they name none.
std::string levelOfWarpWords(const std::vector<std::string>& words, bool doom1) {
    if (doom1) {
        if (words.size() != 2 || words[0].size() != 1 || words[1].size() != 1) return {};
        std::string level = "E" + words[0] + "M" + words[1];
        return gameOfLevel(level) == 1 ? level : std::string();
    }
    if (words.size() != 1 || !allDigits(words[0]) || std::stoi(words[0]) == 0) return {};
    char level[8];
    std::snprintf(level, sizeof(level), "MAP%02d", std::stoi(words[0]));
    return level;
}

// The file whose levels the game shows first: the last of the set that
// holds levels of the game started.
const LaunchFile* fileOfTheLevels(const LaunchRequest& request) {
    int game = request.doom1 ? 1 : 2;
    for (auto file = request.files.rbegin(); file != request.files.rend(); ++file)
        for (const LaunchLevel& level : file->levels)
            if (gameOfLevel(level.level) == game) return &*file;
    return nullptr;
}

const LaunchLevel* levelOf(const LaunchFile* file, const std::string& name) {
    if (file == nullptr) return nullptr;
    const LaunchLevel* found = nullptr;
    for (const LaunchLevel& level : file->levels)
        if (level.level == name) found = &level; // a later entry of the same name is the one played
    return found;
}

// The -warp arguments: those of the level warpTarget names; the file's
// first level keeps the words its fixed positions give.
std::vector<std::string> warpWords(const LaunchRequest& request) {
    // Without the file's levels, the fixed positions are all there is to go by.
    if (!levelsKnown(request)) return request.warpLevel.empty() ? std::vector<std::string>{}
                                                                  : fixedWarpWords(request.warpLevel, request.doom1);
    std::string target = warpTarget(request);
    if (target.empty()) return {};
    if (!request.levelChosen && target == levelOfWarpWords(fixedWarpWords(request.warpLevel, request.doom1), request.doom1))
        return fixedWarpWords(request.warpLevel, request.doom1);
    return fixedWarpWords(target, request.doom1);
}

void addWarpWords(const LaunchRequest& request, std::vector<std::string>& words) {
    std::vector<std::string> warp = warpWords(request);
    if (warp.empty()) return;
    words.push_back("-warp");
    words.insert(words.end(), warp.begin(), warp.end());
}

// Every port stops on a level without a player 1 start; things past the
// analysis's budget may hold one, so the port is let try such a level.
bool startable(const LaunchLevel& level) { return level.player1 || !level.readWhole; }

// The level the request names by itself: the one chosen, else the file's
// first level by the fixed positions of its name when the file has it,
// else the file's first level of the game.
std::string namedTarget(const LaunchRequest& request) {
    int game = request.doom1 ? 1 : 2;
    if (request.levelChosen) return gameOfLevel(request.warpLevel) == game ? request.warpLevel : std::string();
    if (request.warpLevel.empty()) return {};
    const LaunchFile* file = fileOfTheLevels(request);
    std::string fixed = levelOfWarpWords(fixedWarpWords(request.warpLevel, request.doom1), request.doom1);
    if (!fixed.empty() && levelOf(file, fixed) != nullptr) return fixed;
    if (file != nullptr)
        for (const LaunchLevel& level : file->levels)
            if (gameOfLevel(level.level) == game) return level.level;
    return {};
}

// The first level of the game in the file that a port can start at.
const LaunchLevel* firstStartableLevel(const LaunchFile* file, int game) {
    if (file == nullptr) return nullptr;
    for (const LaunchLevel& level : file->levels)
        if (gameOfLevel(level.level) == game && startable(level)) return &level;
    return nullptr;
}

} // namespace

std::string levelRefusal(const LaunchRequest& request) {
    std::string target = warpTarget(request);
    const LaunchFile* file = fileOfTheLevels(request);
    const LaunchLevel* level = levelOf(file, target);
    if (level == nullptr || startable(*level)) return {};
    std::string fileName = escapedForTerminal(file->hostName);
    if (!request.levelChosen)
        return "no level of " + fileName + " has a player 1 start, so no port can start it";
    return target + " of " + fileName + (level->things ? " has no player 1 start" : " has no things at all") +
           ", so no port can start it; choose another level";
}

std::string warpMoveNote(const LaunchRequest& request) {
    std::string named = namedTarget(request);
    std::string target = warpTarget(request);
    if (named == target) return {};
    const LaunchLevel* level = levelOf(fileOfTheLevels(request), named);
    return "kerdal: " + named + " of " + escapedForTerminal(fileOfTheLevels(request)->hostName) +
           (level != nullptr && level->things ? " has no player 1 start" : " has no things at all") + "; starting at " +
           target;
}

const char* gameProgramName(bool doom1) { return doom1 ? "DOOM" : "DOOM2"; }

int gameOfLevels(const LaunchFile& file) {
    int game = 0;
    for (const LaunchLevel& level : file.levels) {
        int own = gameOfLevel(level.level);
        if (own == 0) continue;
        if (game != 0 && own != game) return 0;
        game = own;
    }
    return game;
}

std::string warpTarget(const LaunchRequest& request) {
    std::string named = namedTarget(request);
    if (request.levelChosen) return named;
    // From the list, a first level no port can start gives way to the first one it can.
    const LaunchFile* file = fileOfTheLevels(request);
    const LaunchLevel* level = levelOf(file, named);
    if (level == nullptr || startable(*level)) return named;
    const LaunchLevel* first = firstStartableLevel(file, request.doom1 ? 1 : 2);
    return first != nullptr ? first->level : named;
}

// The game warps to the file's first level; a file without levels (a
// sound or graphics add-on) starts as the game does. An IWAD is the game
// itself, not an add-on to another one.
std::vector<std::string> gameWords(const LaunchRequest& request) {
    std::vector<std::string> words;
    // A demo plays back its own level and skill, and a save goes on with its own.
    bool ownLevel = !request.demo.empty() || !request.loadGame.empty();
    if (!ownLevel) addWarpWords(request, words);
    if (request.skill != 0 && !ownLevel) {
        words.push_back("-skill");
        words.push_back(std::to_string(request.skill));
    }
    // An IWAD of the set is the game itself; the add-ons follow one -file
    // in the order they load.
    bool fileWordGiven = false;
    for (const LaunchFile& file : request.files)
        if (file.kind == WadKind::Iwad) words.insert(words.end(), {"-iwad", file.dosPath});
    for (const LaunchFile& file : request.files) {
        if (file.kind == WadKind::Iwad) continue;
        if (!fileWordGiven) words.push_back("-file");
        fileWordGiven = true;
        words.push_back(file.dosPath);
    }
    words.insert(words.end(), request.loadGame.begin(), request.loadGame.end());
    for (std::string& word : splitExtraWords(request.extraParameters.c_str())) words.push_back(std::move(word));
    return words;
}
