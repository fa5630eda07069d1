/*
 * Answers what a source port can play and which options it takes, by looking its program name up
 * in constant tables, and words the advice shown when a port is lacking. A program outside the
 * table is taken to play every family, yet is given no complevel, save option or demo lump. The
 * checks against a file's needs build on each other: family first, then the Hexen-format
 * exception, then the complevel that follows from them.
 */
#include "games/source_ports.h"

#include "platform/text/escaped_text.h"

#include <bit>

// The pointer leads into a constant table, so it stays valid and is not to be freed. Names must
// match exactly.
const KnownPort* knownPort(const std::string& programName) {
    for (const KnownPort& port : KNOWN_PORTS)
        if (programName == port.program) return &port;
    return nullptr;
}

bool portPlays(const std::string& programName, PortFamily family) {
    const KnownPort* port = knownPort(programName);
    return port == nullptr || (port->plays & familyBit(family)) != 0;
}

// Compares only the highest family bit. Eternity (bits 0 to 3 and 5, width 6) thus goes beyond
// dsda-doom (bits 0 to 4, width 5), though it lacks MBF21.
bool playsBeyond(const std::string& programName, const std::string& otherProgramName) {
    const KnownPort* port = knownPort(programName);
    const KnownPort* other = knownPort(otherProgramName);
    // The families are in rising order: a higher top bit is a family beyond.
    return port != nullptr && other != nullptr && port->plays > familiesUpTo(PortFamily::Vanilla) &&
           std::bit_width(port->plays) > std::bit_width(other->plays);
}

bool portTakesComplevel(const std::string& programName) {
    const KnownPort* port = knownPort(programName);
    return port != nullptr && port->takesComplevel;
}

// True only where the exception is needed: dsda-doom qualifies for a ZDoom-family file of this
// kind, while gzdoom already plays the family and has no such complevel.
bool playsOnlyByHexenFormat(const std::string& programName, const PortNeeds& needs) {
    const KnownPort* port = knownPort(programName);
    return needs.wad.onlyHexenFormat && port != nullptr && port->hexenFormatComplevel != NO_COMPLEVEL &&
           !portPlays(programName, needs.wad.family);
}

// Until the needs are known, no port is turned down.
bool portPlaysNeeds(const std::string& programName, const PortNeeds& needs) {
    return !needs.known || portPlays(programName, needs.wad.family) || playsOnlyByHexenFormat(programName, needs);
}

int complevelForPort(const std::string& programName, const PortNeeds& needs) {
    if (!portTakesComplevel(programName) || !needs.known) return NO_COMPLEVEL;
    // This must come before the file's own complevel, which belongs to a family the port does not
    // play. The lookup cannot be null here, as the check just made requires an entry.
    if (playsOnlyByHexenFormat(programName, needs)) return knownPort(programName)->hexenFormatComplevel;
    return needs.wad.complevel;
}

bool portPlaysDemoLumps(const std::string& programName) {
    const KnownPort* port = knownPort(programName);
    return port != nullptr && port->playsDemoLumps;
}

std::string saveOptionOf(const std::string& programName) {
    const KnownPort* port = knownPort(programName);
    return port != nullptr ? port->saveOption : "";
}

std::string saveDirectoryName(const std::string& hostFileName) {
    std::string stem = hostFileName.substr(0, hostFileName.rfind('.'));
    // A name like ".wad" has nothing before its dot, so the whole name serves.
    if (stem.empty()) stem = hostFileName;
    std::string name;
    // Works byte by byte, so a UTF-8 letter of two bytes becomes "__". A slash is replaced too,
    // which keeps the result a single path component.
    for (unsigned char c : stem) {
        bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                    c == '.';
        name += kept ? static_cast<char>(c) : '_';
    }
    // "." and ".." would mean the directory itself and its parent. "...wad" has the stem ".." and
    // becomes "__"; "." and an empty name become "_".
    if (name.empty() || name == "." || name == "..") name = std::string(name.size() == 2 ? 2 : 1, '_');
    return name;
}

std::string installAdvice(PortFamily family) {
    // The family is the index, so the table's rows must keep PortFamily's order.
    const PortToInstall& port = PORT_TO_INSTALL[static_cast<size_t>(family)];
    std::string advice = std::string("install ") + port.shown;
    return port.how[0] == '\0' ? advice : advice + " (" + port.how + ")";
}

const FlatpakPort* flatpakPort(const std::string& appId) {
    for (const FlatpakPort& port : FLATPAK_PORTS)
        if (appId == port.appId) return &port;
    return nullptr;
}

std::string portNeededPhrase(const PortNeeds& needs) {
    std::string phrase;
    // The families are split by article: "an" goes before MBF, MBF21 and Eternity, "a" before Boom
    // and ZDoom. A new family needs a case here, or its phrase stays empty.
    switch (needs.wad.family) {
    case PortFamily::Vanilla: phrase = "a vanilla port"; break;
    case PortFamily::LimitRemoving: phrase = "a limit-removing port"; break;
    case PortFamily::Mbf:
    case PortFamily::Mbf21:
    case PortFamily::Eternity: phrase = std::string("an ") + familyTitle(needs.wad.family) + "-family port"; break;
    case PortFamily::Boom:
    case PortFamily::Zdoom: phrase = std::string("a ") + familyTitle(needs.wad.family) + "-family port"; break;
    }
    return needs.wad.reason.empty() ? phrase : phrase + " (" + escapedForTerminal(needs.wad.reason) + ")";
}
