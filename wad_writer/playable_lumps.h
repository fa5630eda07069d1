// Lumps that real ports load and play: a level that is one closed room,
// and a graphic, a sound, a piece of music and a demo that are valid of
// their kind.
#pragma once
#include "wad_writer/wad_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// The marker and its ten map lumps: a square room of one convex sector
// with its four walls, their segs in one subsector, no node, a blockmap
// and a reject built for it, and the things standing apart inside it.
// Its textures and flats are ones both Freedoom IWADs have.
std::vector<WadLump> playableLevelLumps(const std::string& marker, const std::vector<Thing>& things);
// A picture of one pixel, in the patch format.
std::vector<uint8_t> patchLumpData();
// A short beep in the DMX sound format.
std::vector<uint8_t> soundLumpData();
// One note in the MUS format.
std::vector<uint8_t> musicLumpData();
// A demo of version 1.9 in which the player stands still for a second on
// the level (episode 0 for a DOOM 2 map).
std::vector<uint8_t> demoLumpData(uint8_t episode, uint8_t map);
