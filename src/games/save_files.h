// The ports' save files: which names each port gives its slots, what the
// start of a save says (its description and level), and how a port is
// told to load one.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Vanilla: chocolate-doom and crispy-doom ("version 109"); Woof: woof and
// nugget-doom ("Woof 6.0.0" and its like); Dsda: dsda-doom's, which name
// no level where Kerdal can find it; Zdoom: a .zds zip, loaded by its path.
enum class SaveFormat { Vanilla, Woof, Dsda, Zdoom };

struct SaveName {
    const char* prefix;    // "doomsav" for doomsav0.dsg, or empty for a .zds of any name
    const char* extension; // ".dsg", ".zds"
    SaveFormat format;
    const char* ports[4];  // the ports that load it, the most capable first; null-ended
};

constexpr SaveName SAVE_NAMES[] = {
    {"doomsav", ".dsg", SaveFormat::Vanilla, {"crispy-doom", "chocolate-doom", nullptr}},
    {"woofsav", ".dsg", SaveFormat::Woof, {"woof", nullptr}},
    {"nuggsav", ".dsg", SaveFormat::Woof, {"nugget-doom", nullptr}},
    {"dsda-doom-savegame", ".dsg", SaveFormat::Dsda, {"dsda-doom", nullptr}},
    {"", ".zds", SaveFormat::Zdoom, {"gzdoom", "uzdoom", "lzdoom", "qzdoom"}},
};

// The start of a save that is read: a vanilla-style header is 24 bytes of
// description, 16 of version, then skill, episode and map; Woof's goes on
// with the paths of the game's WADs.
constexpr size_t SAVE_HEADER_BYTES = 4096;
constexpr size_t SAVE_DESCRIPTION_BYTES = 24;
constexpr size_t SAVE_VERSION_BYTES = 16;
// Of many saves only the newest few are read.
constexpr size_t SAVES_READ = 8;
constexpr char LOAD_GAME_OPTION[] = "-loadgame";

struct SaveHeader {
    std::string description; // the bytes the player typed, up to the first NUL
    std::string level;       // "MAP07", "E1M3", or empty where the format gives none
    int skill = 0;           // 1 to 5, or 0 for none
    std::string iwad;        // the file name of the IWAD the save names, where its format names one
    std::string problem;     // why the header cannot be read, or empty
};

// The save name of a file name ("doomsav3.dsg" gives doomsav and slot 3),
// or null for a file that is no save; slot is -1 for a save loaded by path.
const SaveName* saveNameOf(const std::string& fileName, int& slot);
// Reads the header of a vanilla or Woof save from its first bytes; doom1
// names the level ExMy, else MAPnn.
SaveHeader readSaveHeader(const SaveName& name, std::string_view bytes, bool doom1);
// dsda-doom keeps its saves itself, below its data directory ($DOOMDATADIR,
// else ~/.dsda-doom): dsda_doom_data, the IWAD's stem, then the stem of
// each of the first eight -file WADs in load order, all in lower case.
constexpr char DSDA_DATA_VARIABLE[] = "DOOMDATADIR";
constexpr char DSDA_DATA_BELOW_HOME[] = "/.dsda-doom";
std::string dsdaSaveDirectory(const std::string& dataDirectory, const std::string& iwadPath,
                              const std::vector<std::string>& wadPaths);
// The words that load the save in its port: "-loadgame 3", or the .zds's path.
std::vector<std::string> loadGameWords(int slot, const std::string& path);
