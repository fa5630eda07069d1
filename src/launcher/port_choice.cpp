// The port a start takes: the user's own choice, else the first installed
// port of the search order that plays what the files need.
#include "launcher/plan_parts.h"

#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"
#include "platform/text/split_text.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char SHOWN_PORT_VARIABLE[] = "DOOMPORT";

// The needs of the whole set: the most a file of it asks, with that
// file's reason.
PortNeeds needsOfFiles(const std::vector<LaunchFile>& files) {
    PortNeeds needs;
    for (const LaunchFile& file : files)
        if (file.needs.known && (!needs.known || file.needs.wad.family > needs.wad.family)) needs = file.needs;
    if (files.size() > 1 && !needs.wad.reason.empty()) needs.wad.reason = needs.fileName + ": " + needs.wad.reason;
    // ZDoom only for Hexen-format maps holds for the set only when no file needs it for more.
    for (const LaunchFile& file : files)
        if (file.needs.wad.family == PortFamily::Zdoom && !file.needs.wad.onlyHexenFormat) needs.wad.onlyHexenFormat = false;
    return needs;
}

// A demo needs a port of its version's family too.

std::string userChoiceShown(PortChoiceSource source) {
    if (source == PortChoiceSource::ChosenForTheFile) return "the level screen's choice";
    if (source == PortChoiceSource::Save) return "the save to continue";
    return source == PortChoiceSource::Variable ? SHOWN_PORT_VARIABLE : PORT_LINK_SHOWN;
}


// The user's own choice stands whatever the file needs; the notice says
// so when the file needs more than that port plays.
ChosenPort usersPort(const LaunchFindings& findings, const PortNeeds& needs) {
    ChosenPort chosen{{}, {}, false, findings.usersPort.failure};
    if (!findings.usersPort.ok()) return chosen;
    chosen.port = *findings.usersPort;
    if (!portPlaysNeeds(chosen.port.name, needs))
        chosen.notice = "kerdal: " + escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) +
                        "; starting " + escapedForTerminal(chosen.port.name) + " as " +
                        userChoiceShown(findings.usersPortSource) + " says";
    return chosen;
}

ChosenPort wellKnownPort(const LaunchFindings& findings, const PortNeeds& needs) {
    std::vector<std::string> installed;
    for (const PortCandidate& port : findings.installedPorts) {
        if (portPlaysNeeds(port.name, needs)) return {port, {}, false, {}};
        if (std::find(installed.begin(), installed.end(), port.name) == installed.end()) installed.push_back(port.name);
    }
    if (!installed.empty())
        return {{}, {}, true,
                escapedForTerminal(needs.fileName) + " needs " + portNeededPhrase(needs) + "; installed: " +
                    joinedList(installed) + "; " + installAdvice(needs.wad.family) + ", or name a port in DOOMPORT"};
    std::vector<std::string> searched(std::begin(PORT_SEARCH_ORDER), std::end(PORT_SEARCH_ORDER));
    return {{}, {}, false,
            "no source port is installed (looked for " + joinedList(searched, " and ") + " on the PATH and in " +
                joinedList(findings.portPlaces) + "); " + installAdvice(needs.wad.family) + ", or name a port in DOOMPORT"};
}

} // namespace

// A demo needs a port of its version's family too.
PortNeeds needsOfRequest(const LaunchRequest& request) {
    PortNeeds needs = needsOfFiles(request.files);
    if (!request.demo.empty() && needs.known && request.demoFamily > needs.wad.family) {
        needs.wad.family = request.demoFamily;
        needs.wad.reason = request.demo + ": a demo of the " + familyTitle(request.demoFamily) + " family";
        needs.wad.onlyHexenFormat = false;
    }
    return needs;
}

ChosenPort choosePort(const LaunchFindings& findings, const PortNeeds& needs) {
    if (findings.usersPortSource != PortChoiceSource::None) return usersPort(findings, needs);
    return wellKnownPort(findings, needs);
}

// "dsda-doom (as doom)" for a link of another name, "uzdoom (Flatpak
// org.zdoom.UZDoom)" for a Flatpak, else the program's own name.
std::string shownNameOf(const PortCandidate& port) {
    if (!port.flatpakApp.empty()) return port.name + " (Flatpak " + port.flatpakApp + ")";
    std::string file = hostBaseNameOf(port.path);
    return file == port.name ? file : port.name + " (as " + file + ")";
}
