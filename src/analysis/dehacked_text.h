// What a DEHACKED lump says about the port it needs, and the level names
// of its BEX [STRINGS] section.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DehackedFacts {
    std::string mbf21Signal;   // the first MBF21 key or code pointer, or empty
    std::string mbfSignal;     // the first MBF code pointer, or empty
    bool codePointers = false; // it has a BEX [CODEPTR] section
    std::vector<std::pair<std::string, std::string>> levelNames; // level, name
    std::vector<long> thingIds; // the editor numbers its Thing blocks give (`ID # = n`)
};

DehackedFacts readDehacked(std::string_view text);
