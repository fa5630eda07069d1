// The textures only one of Final Doom's IWADs has, by name: what tells a
// file made for TNT: Evilution or The Plutonia Experiment when that IWAD
// is not here to be read.
#pragma once
#include <string>
#include <vector>

struct FinalDoomIwad {
    const char* name;  // "tnt.wad"
    const char* title; // "TNT: Evilution"
};

// The IWAD whose own textures most of the names are ("texture DOKGRIR",
// or the bare name), when at least one of them is; nullptr otherwise.
const FinalDoomIwad* finalDoomIwadOfTextures(const std::vector<std::string>& names);
