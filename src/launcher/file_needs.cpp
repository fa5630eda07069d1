#include "launcher/file_needs.h"

#include "platform/archive/zip_archive.h"

#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/text/escaped_text.h"
#include "platform/text/host_paths.h"

#include <cstring>

namespace {

constexpr size_t SIGNATURE_LENGTH = 4;

} // namespace

WadKind wadKindOf(const std::string& dosPath) {
    // A pk3 is loaded as an add-on is, by the ports that read it.
    if (isPk3Name(hostPathOfDosPath(dosPath.c_str()))) return WadKind::Pwad;
    DosFile* file = openFile(dosPath.c_str(), "rb");
    char signature[SIGNATURE_LENGTH] = {};
    bool read = file != nullptr && seekFile(file, 0) == 0 && readRecords(signature, SIGNATURE_LENGTH, 1, file) == 1;
    closeFile(file);
    if (read && std::memcmp(signature, "IWAD", SIGNATURE_LENGTH) == 0) return WadKind::Iwad;
    if (read && std::memcmp(signature, "PWAD", SIGNATURE_LENGTH) == 0) return WadKind::Pwad;
    return WadKind::NotWad;
}

std::string hostFileNameOf(const std::string& dosPath) {
    std::string hostPath = hostPathOfDosPath(dosPath.c_str());
    return hostPath.empty() ? dosPath.substr(dosPath.find_last_of('\\') + 1) : hostBaseNameOf(hostPath);
}

LaunchFile launchFileOf(const std::string& dosPath, WadKind kind, const std::optional<WadNeeds>& verdict, bool doom1) {
    LaunchFile file;
    file.dosPath = dosPath;
    file.kind = kind;
    file.hostName = hostFileNameOf(dosPath);
    if (!verdict) return file;
    file.needs.known = true;
    file.needs.fileName = hostFileNameOf(dosPath);
    file.needs.family = verdict->family;
    file.needs.complevel = complevelOf(verdict->family, doom1);
    file.needs.reason = verdict->reason;
    file.needs.onlyHexenFormat = verdict->onlyHexenFormat;
    return file;
}

std::string notAWadReason(const std::string& dosPath) {
    return escapedForTerminal(hostFileNameOf(dosPath)) + " is not a WAD file: it does not start with IWAD or PWAD";
}
