/*
 * Knows the names and folders an IWAD may have, and judges which game a found one can play.
 * iwadDirectories builds the list of folders from values handed to it, and steamLibraryPaths takes
 * library folders out of the text of a Steam file. iwadEditionOf tells the edition from the lumps
 * present, and editionPlaysTheGame turns that into yes or no. No function here touches the disk or
 * the environment itself.
 */
#include "games/iwads.h"

#include "platform/text/split_text.h"

#include <cstring>
#include <iterator>

namespace {

constexpr char SHAREWARE_IWAD[] = "doom1.wad";
constexpr char DEFAULT_DATA_DIRECTORIES[] = "/usr/local/share:/usr/share";
constexpr char GAMES_DOOM[] = "/games/doom";
constexpr char DOOM[] = "/doom";

} // namespace

std::vector<std::string> iwadNames(bool doom2) {
    if (doom2) return {std::begin(DOOM2_IWADS), std::end(DOOM2_IWADS)};
    return {std::begin(DOOM1_IWADS), std::end(DOOM1_IWADS)};
}

// The folders stand in a fixed order, from the game directory to the store folders. A folder named
// by two sources is listed twice.
std::vector<std::string> iwadDirectories(const IwadEnvironment& environment) {
    std::vector<std::string> directories{environment.gameDirectory};
    if (!environment.doomWadDir.empty()) directories.push_back(environment.doomWadDir);
    for (std::string& directory : splitAt(environment.doomWadPath, ":", EmptyParts::Drop))
        directories.push_back(std::move(directory));
    directories.push_back(environment.dataHome + GAMES_DOOM);
    std::string dataDirectories =
        environment.dataDirectories.empty() ? DEFAULT_DATA_DIRECTORIES : environment.dataDirectories;
    for (std::string& directory : splitAt(dataDirectories, ":", EmptyParts::Drop)) {
        // A relative entry is passed over, as it would depend on the current directory. An entry
        // "/opt/share" adds "/opt/share/games/doom" and "/opt/share/doom".
        if (directory[0] != '/') continue;
        directories.push_back(directory + GAMES_DOOM);
        directories.push_back(directory + DOOM);
    }
    directories.insert(directories.end(), environment.storeFolders.begin(), environment.storeFolders.end());
    return directories;
}

std::vector<std::string> steamLibraryPaths(std::string_view vdf) {
    // Quoted tokens, a backslash escaping the next character; a key "path"
    // is followed by its value.
    std::vector<std::string> tokens;
    for (size_t at = 0; at < vdf.size(); ++at) {
        if (vdf[at] != '"') continue;
        std::string token;
        size_t end = at + 1;
        for (; end < vdf.size() && vdf[end] != '"'; ++end) {
            // Steps over the backslash, so an escaped quote does not end the token and a doubled
            // backslash gives one.
            if (vdf[end] == '\\' && end + 1 < vdf.size()) ++end;
            token += vdf[end];
        }
        // A quote that is never closed ends the reading, and the half token is dropped.
        if (end >= vdf.size()) break;
        tokens.push_back(std::move(token));
        // Puts the loop on the closing quote, which it then steps past; otherwise that quote would
        // open a new token.
        at = end;
    }
    std::vector<std::string> paths;
    // Only absolute paths are taken: "path" followed by "/mnt/games" gives /mnt/games. The ++i
    // moves past the value, so it is not looked at as a key.
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i] == "path" && !tokens[i + 1].empty() && tokens[i + 1][0] == '/') paths.push_back(tokens[++i]);
    return paths;
}

bool isSharewareIwad(const std::string& name) { return name == SHAREWARE_IWAD; }

std::string noIwadFailure(bool doom2, const std::vector<std::string>& directories, bool addOn, bool episodeFour) {
    std::vector<std::string> names;
    // The shareware IWAD is not suggested for an add-on, since editionPlaysTheGame refuses it
    // there. At least one name must remain, because names[0] is used below.
    for (const std::string& name : iwadNames(doom2))
        if (!(addOn && isSharewareIwad(name))) names.push_back(name);
    std::string what = std::string("no ") + (doom2 ? "DOOM 2" : "DOOM") + " IWAD" +
                       (episodeFour ? " with episode 4" : "") + " was found (looked for ";
    return what + joinedList(names, " or ") + " in " + joinedList(directories) +
           "); install the freedoom package, or put " + names[0] + " in one of those places";
}

std::string storeOfIwad(const std::string& iwadPath) {
    std::string folder = iwadPath.substr(0, iwadPath.rfind('/'));
    // The slash added to the folder name keeps a longer name that merely begins the same from
    // matching. What follows it, up to the file name, is returned: a file in "Doom 2/base" below
    // it gives " of Steam's Doom 2/base".
    size_t steam = folder.find(std::string(STEAM_GAMES) + "/");
    if (steam != std::string::npos) return " of Steam's " + folder.substr(steam + std::strlen(STEAM_GAMES) + 1);
    size_t gog = folder.find(std::string(GOG_GAMES) + "/");
    if (gog != std::string::npos) return " of GOG's " + folder.substr(gog + std::strlen(GOG_GAMES) + 1);
    return {};
}

IwadEdition iwadEditionOf(const IwadLumps& lumps) {
    // The tests go from the special to the general, and their order matters. An IWAD with E4M1
    // normally has E2M1 and E1M1 too, so asking for E1M1 first would call every DOOM IWAD
    // shareware.
    if (lumps.freedm) return IwadEdition::FreeDm;
    if (lumps.freedoom) return lumps.map01 ? IwadEdition::Freedoom2 : lumps.e1m1 ? IwadEdition::Freedoom1 : IwadEdition::Unknown;
    if (lumps.map01) return lumps.bfgMenu ? IwadEdition::Doom2Bfg : IwadEdition::Doom2;
    if (lumps.e4m1) return IwadEdition::Ultimate;
    if (lumps.e2m1) return IwadEdition::Registered;
    return lumps.e1m1 ? IwadEdition::Shareware : IwadEdition::Unknown;
}

bool editionPlaysTheGame(IwadEdition edition, bool doom2, bool addOn) {
    switch (edition) {
    case IwadEdition::Unknown: return true; // nothing to go by: its name stands
    // Shareware has only the first episode, too little for an add-on.
    case IwadEdition::Shareware: return !doom2 && !addOn;
    case IwadEdition::Registered:
    case IwadEdition::Ultimate:
    case IwadEdition::Freedoom1: return !doom2;
    case IwadEdition::Doom2:
    case IwadEdition::Doom2Bfg:
    case IwadEdition::Freedoom2:
    case IwadEdition::FreeDm: return doom2;
    }
    // Reached only by a value outside the enum, which is let through like Unknown.
    return true;
}
