// Writes the demo directory that `make run` browses: a DOOM 1 level pack,
// a DOOM 2 megawad, a deathmatch pack, a sound and music pack, and a
// text file that only pretends to be a WAD. Every level is a room that
// real ports load and play, and every graphic, sound, piece of music and
// demo is valid of its kind, so that Enter on any of them starts a game.
#include "wad_writer/playable_lumps.h"
#include "wad_writer/wad_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::vector<Thing> coopLevel() {
    return {{THING_PLAYER1}, {THING_PLAYER2}, {THING_PLAYER3}, {THING_PLAYER4},
            {THING_DEATHMATCH}, {THING_DEATHMATCH}, {THING_SHOTGUN, 6}};
}

std::vector<uint8_t> doom1LevelPack() {
    std::vector<WadLump> lumps;
    appendLumps(lumps, playableLevelLumps("E1M1", coopLevel()));
    appendLumps(lumps, playableLevelLumps("E1M2", {{THING_PLAYER1}, {THING_PLAYER2}}));
    appendLumps(lumps, playableLevelLumps("E2M4", coopLevel()));
    lumps.push_back({"D_E1M1", musicLumpData()});
    lumps.push_back({"HELP1", patchLumpData()});
    return buildWad(lumps);
}

std::vector<uint8_t> doom2Megawad() {
    std::vector<WadLump> lumps;
    for (int map = 1; map <= 32; ++map) {
        char name[16];
        std::snprintf(name, sizeof(name), "MAP%02d", map);
        appendLumps(lumps, playableLevelLumps(name, coopLevel()));
    }
    lumps.push_back({"D_RUNNIN", musicLumpData()});
    lumps.push_back({"DSSHOTGN", soundLumpData()});
    lumps.push_back({"TITLEPIC", patchLumpData()});
    lumps.push_back({"DEMO1", demoLumpData(0, 1)});
    return buildWad(lumps);
}

std::vector<uint8_t> deathmatchPack() {
    std::vector<Thing> arena{{THING_PLAYER1}};
    for (int i = 0; i < 8; ++i) arena.push_back({THING_DEATHMATCH});
    std::vector<WadLump> lumps;
    appendLumps(lumps, playableLevelLumps("MAP01", arena));
    appendLumps(lumps, playableLevelLumps("MAP02", arena));
    return buildWad(lumps);
}

std::vector<uint8_t> soundAndMusicPack() {
    return buildWad({{"DSPISTOL", soundLumpData()},
                     {"DSPLASMA", soundLumpData()},
                     {"D_E1M1", musicLumpData()},
                     {"D_INTRO", musicLumpData()}});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_wads DIRECTORY\n");
        return 2;
    }
    std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    writeBytes(directory / "EPISODE1.WAD", doom1LevelPack());
    writeBytes(directory / "MEGAWAD.WAD", doom2Megawad());
    writeBytes(directory / "arena deathmatch.wad", deathmatchPack());
    writeBytes(directory / "SOUNDS.WAD", soundAndMusicPack());
    std::string about = "MEGAWAD.WAD - a demo megawad for Kerdal\r\n\r\nTitle                   : The Demo Megawad\r\n"
                        "Author                  : The Kerdal developers\r\n\r\nLevels:\tMAP01 to MAP32\r\nPlay:\tsingle player, "
                        "cooperative for 4, deathmatch\r\nNeeds:\tDOOM 2 or Freedoom: Phase 2\r\n";
    writeBytes(directory / "MEGAWAD.TXT", std::vector<uint8_t>(about.begin(), about.end()));
    std::string text = "This is a text file, not a WAD.\n";
    writeBytes(directory / "README.WAD", std::vector<uint8_t>(text.begin(), text.end()));
    std::filesystem::create_directories(directory / "MORE");
    writeBytes(directory / "MORE" / "EXTRA.WAD", doom1LevelPack());
    return 0;
}
