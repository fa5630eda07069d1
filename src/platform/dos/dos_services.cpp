// Current drive and directory services, and the start of the DOS layer.
#include "platform/dos/dos.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/escaped_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
constexpr char DRIVE_MAP_VARIABLE[] = "KERDAL_DRIVES";
}

void initDosLayer() {
    configureDrives(std::getenv(DRIVE_MAP_VARIABLE));
    char* here = getcwd(nullptr, 0);
    bool held = here != nullptr && setCurrentFromHost(here);
    if (!held)
        std::fprintf(stderr, "kerdal: the working directory %s lies on no mapped drive; starting at %c:\\\n",
                     here != nullptr ? escapedForTerminal(here).c_str() : "(unknown)", 'A' + currentDriveIndex());
    std::free(here);
}

char* currentDirectory(char* buffer, size_t size) {
    std::string path = dosPathOf(driveCurrentDirectory(currentDriveIndex()));
    if (buffer == nullptr) {
        char* copy = static_cast<char*>(std::malloc(path.size() + 1));
        if (copy != nullptr) std::memcpy(copy, path.c_str(), path.size() + 1);
        return copy;
    }
    if (path.size() + 1 > size) return nullptr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

void releaseText(char* text) { std::free(text); }

std::string currentDirectoryText() {
    char* path = currentDirectory(nullptr, 0);
    std::string text = path != nullptr ? path : "";
    releaseText(path);
    return text;
}

namespace {

bool canBeCurrent(const DosLocation& location) {
    return location.isDirectory && access(hostPathOf(location).c_str(), R_OK | X_OK) == 0;
}

} // namespace

int changeDirectory(const char* path) {
    if (path == nullptr || *path == '\0') return -1;
    DosLocation location;
    // A directory that cannot be searched and listed cannot be current.
    if (!resolveDosPath(path, location) || !canBeCurrent(location)) return -1;
    setDriveCurrentDirectory(location);
    return 0;
}

bool dosPathOfDirectory(const std::string& path, std::string& dosPath) {
    DosLocation location;
    bool found = !path.empty() && (path[0] == '/' ? locateHostPath(path, location) : resolveDosPath(path, location));
    if (!found || !canBeCurrent(location)) return false;
    dosPath = dosPathOf(location);
    return true;
}

void setDrive(int driveNumber) { selectDrive(driveNumber - 1); }

int currentDrive() { return currentDriveIndex() + 1; }
