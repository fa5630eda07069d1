#include "launcher/file_needs.h"

#include "analysis/wad_details.h"
#include "analysis/wad_walk.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"

#include <cstring>

namespace {

constexpr size_t SIGNATURE_LENGTH = 4;

} // namespace

WadKind wadKindOf(const std::string& dosPath) {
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

PortNeeds needsOfAnalysedFile(const std::string& dosPath, bool forDoom1) {
    const WadAnalysis& analysis = lastWadAnalysis();
    if (analysis.end == WalkEnd::NotOpened) return PortNeeds{};
    return portNeedsOf(dosPath, describeWad(dosPath, analysis, forDoom1).needs);
}

PortNeeds portNeedsOf(const std::string& dosPath, const WadNeeds& verdict) {
    PortNeeds needs;
    needs.known = true;
    needs.fileName = hostFileNameOf(dosPath);
    needs.family = verdict.family;
    needs.complevel = verdict.complevel;
    needs.reason = verdict.reason;
    return needs;
}
