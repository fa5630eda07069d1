// The names and authors of a WAD's levels, from the lumps that ports read
// them from: UMAPINFO, ZMAPINFO, MAPINFO and DEHACKED's BEX strings.
#pragma once
#include "analysis/lump_directory.h"

#include <map>
#include <string>
#include <string_view>

struct LevelTitle {
    std::string name;
    std::string author;
};

// By level (ExMy or MAPnn); the first of the lumps above that names a
// level wins, the author comes from UMAPINFO alone, and of lumps with the
// same name the last counts.
// A DEHACKED file started beside it names levels after the lumps do.
std::map<std::string, LevelTitle> findLevelNames(LumpReader& reader, std::string_view dehackedBeside = {});

// The names a text gives, by level; exposed for tests.
std::map<std::string, LevelTitle> levelNamesOfUmapinfo(std::string_view text);
std::map<std::string, LevelTitle> levelNamesOfMapinfo(std::string_view text);
