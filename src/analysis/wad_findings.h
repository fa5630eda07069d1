// The results of one WAD analysis.
#pragma once
#include <cstdint>

struct WadFindings {
    uint8_t singlePlayer;
    uint8_t coopPlayers;
    uint8_t deathmatchStarts;
    uint8_t difficultyUsed;
    uint8_t newGraphic;
    uint8_t newSoundFx;
    uint8_t newMusic;
    uint8_t newDemo;
};
