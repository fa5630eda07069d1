#include "games/source_ports.h"

#include "platform/text/escaped_text.h"

const KnownPort* knownPort(const std::string& programName) {
    for (const KnownPort& port : KNOWN_PORTS)
        if (programName == port.program) return &port;
    return nullptr;
}

bool portPlays(const std::string& programName, PortFamily family) {
    const KnownPort* port = knownPort(programName);
    return port == nullptr || (port->plays & familyBit(family)) != 0;
}

bool portTakesComplevel(const std::string& programName) {
    const KnownPort* port = knownPort(programName);
    return port != nullptr && port->takesComplevel;
}

std::string portNeededPhrase(const PortNeeds& needs) {
    std::string phrase;
    switch (needs.family) {
    case PortFamily::Vanilla: phrase = "a vanilla port"; break;
    case PortFamily::LimitRemoving: phrase = "a limit-removing port"; break;
    case PortFamily::Mbf:
    case PortFamily::Mbf21:
    case PortFamily::Eternity: phrase = std::string("an ") + familyTitle(needs.family) + "-family port"; break;
    case PortFamily::Boom:
    case PortFamily::Zdoom: phrase = std::string("a ") + familyTitle(needs.family) + "-family port"; break;
    }
    return needs.reason.empty() ? phrase : phrase + " (" + escapedForTerminal(needs.reason) + ")";
}
