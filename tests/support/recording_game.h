// A stand-in game: a shell script that records its working directory and
// its arguments, one per line in brackets, in the file named by $RECORD.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

inline constexpr char RECORDING_GAME[] =
    "#!/bin/sh\n"
    "pwd > \"$RECORD\"\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$RECORD\"; done\n";

inline std::string readTextFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
