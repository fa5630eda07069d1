/*
 * Turns a DOS path and its analysis verdict into the LaunchFile a start is planned from, and words
 * the refusal for non-WADs.
 */
#include "launcher/file_needs.h"

#include "platform/archive/zip_archive.h"

#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"

#include <cstring>

std::string hostFileNameOf(const std::string& dosPath) {
    std::string hostPath = hostPathOfDosPath(dosPath.c_str());
    // With no backslash, npos + 1 wraps to 0 and the whole text is kept.
    return hostPath.empty() ? dosPath.substr(dosPath.find_last_of('\\') + 1) : hostBaseNameOf(hostPath);
}

LaunchFile launchFileOf(const std::string& dosPath, WadKind kind, const std::optional<WadNeeds>& verdict, bool doom1) {
    LaunchFile file;
    file.dosPath = dosPath;
    file.kind = kind;
    file.hostName = hostFileNameOf(dosPath);
    std::string hostPath = hostPathOfDosPath(dosPath.c_str());
    // markedSet passes a host path when no drive shows the file, so an unmapped path stays as
    // given.
    file.hostPath = hostPath.empty() ? dosPath : hostPath;
    if (!verdict) return file;
    file.needs.known = true;
    file.needs.fileName = hostFileNameOf(dosPath);
    file.needs.wad = *verdict;
    // Must follow the copy above, which would overwrite it; the level depends on the game too.
    file.needs.wad.complevel = complevelOf(verdict->family, doom1);
    return file;
}

std::string notAWadReason(const std::string& dosPath) {
    return escapedForTerminal(hostFileNameOf(dosPath)) + " is not a WAD file: it does not start with IWAD or PWAD";
}
