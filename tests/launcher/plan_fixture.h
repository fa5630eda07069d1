// The requests and host findings the tables of the plan start from.
#pragma once
#include "launcher/launch_plan.h"

#include <string>
#include <vector>

using Words = std::vector<std::string>;

// The DOS path is the key under which host() stores the host path below, so a request's file and
// the findings meet only while both use this constant.
inline constexpr char WAD[] = "C:\\WADS\\T.WAD";
inline constexpr char WAD_HOST[] = "/home/p/wads/T.wad";
// It lies below /usr, which the Flatpak test relies on: there the path is expected with /run/host
// in front.
inline constexpr char IWAD[] = "/usr/share/games/doom/freedoom2.wad";

inline LaunchRequest request(PortFamily family, bool doom1 = false) {
    LaunchRequest made;
    // The last member is the reason shown in brackets in a refusal or a notice, as in "needs a
    // ZDoom-family port (lump X)". A vanilla file has none.
    PortNeeds needs{true, "T.wad", {family, complevelOf(family, doom1), family == PortFamily::Vanilla ? "" : "lump X"}};
    made.files = {LaunchFile{WAD, WadKind::Pwad, needs}};
    made.doom1 = doom1;
    // E2M5 becomes the two words 2 and 5 after -warp, MAP07 the one word 07.
    made.warpLevel = doom1 ? "E2M5" : "MAP07";
    return made;
}

// The order of the ports given is the search order, and an empty list stands for a host with no
// port. The other findings are those of a start that works.
inline LaunchFindings host(std::vector<PortCandidate> ports) {
    LaunchFindings found;
    found.gameDirectoryDos = "C:\\HOME\\P";
    found.gameDirectoryHost = "/home/p";
    found.program.lookedFor = "DOOM2.COM, DOOM2.EXE";
    found.wordPaths[WAD] = WordPath{WAD_HOST, false};
    found.installedPorts = std::move(ports);
    found.portPlaces = {"/usr/games"};
    found.iwad = succeeded<std::string>(IWAD);
    return found;
}

// The path is what is run and the name is what decides the options, so this program called doom is
// treated as dsda-doom.
inline const PortCandidate DOOM_AS_DSDA{"/usr/games/doom", "dsda-doom"};
inline const PortCandidate CHOCOLATE{"/usr/games/chocolate-doom", "chocolate-doom"};
inline const PortCandidate UZDOOM{"/usr/bin/uzdoom", "uzdoom"};

// Like the other helpers, it takes its argument by value and hands back the changed copy, so calls
// nest and the tests share no state.
inline LaunchRequest withExtraWords(LaunchRequest made, const char* words) {
    made.extraParameters = words;
    return made;
}

// The level is replaced without setting levelChosen, which chosen() does set.
inline LaunchRequest withSkill(LaunchRequest made, uint8_t skill, const char* level) {
    made.skill = skill;
    made.warpLevel = level;
    return made;
}

inline LaunchRequest asIwad(LaunchRequest made) {
    made.files[0].kind = WadKind::Iwad;
    return made;
}

// The port may be a success or a failure. The source Variable is what makes the messages speak of
// DOOMPORT.
inline LaunchFindings withUsersPort(LaunchFindings found, Result<PortCandidate> port) {
    found.usersPortSource = PortChoiceSource::Variable;
    found.usersPort = std::move(port);
    return found;
}

inline LaunchFindings withoutIwad(LaunchFindings found) {
    // This text becomes the end of the refusal, after "chocolate-doom is installed, but".
    found.iwad = failed<std::string>("no DOOM 2 IWAD was found");
    return found;
}

inline LaunchFindings withGameProgram(LaunchFindings found, ProgramKind kind) {
    found.program.kind = kind;
    found.program.hostPath = "/home/p/doom2";
    found.program.hostName = "doom2";
    return found;
}

inline LaunchRequest withLevels(LaunchRequest made, std::vector<LaunchLevel> levels, const char* first) {
    // The first file has to exist, which holds for what request() makes.
    made.files[0].levels = std::move(levels);
    made.files[0].hostName = "T.wad";
    made.warpLevel = first;
    return made;
}

inline const LaunchLevel E1M1{"E1M1", true, true};
inline const LaunchLevel MAP01{"MAP01", true, true};
inline const LaunchLevel MAP05{"MAP05", true, true};

inline LaunchRequest forDoom1(LaunchRequest made) {
    made.doom1 = true;
    return made;
}

inline LaunchRequest chosen(LaunchRequest made, const char* level) {
    made.warpLevel = level;
    made.levelChosen = true;
    return made;
}

const char SAVES_ROOT[] = "/home/p/.local/share/kerdal/saves";
// The last part has the shape saveDirectoryOf gives: the stem, a hyphen and eight hexadecimal
// digits.
const char SAVES_OF_THE_FILE[] = "/home/p/.local/share/kerdal/saves/T-0123abcd";

// The look-up found the start's save directory.
inline LaunchFindings withSaves(LaunchFindings found) {
    // savesFailure stays empty, so a test of the failure sets it afterwards.
    found.savesRoot = SAVES_ROOT;
    found.saveDirectory = SAVES_OF_THE_FILE;
    return found;
}
