// The folder of real third-party PWADs beside the project, which some
// tests read when it is there; KERDAL_REAL_WADS names another one.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string realWadsDirectory() {
    const char* named = std::getenv("KERDAL_REAL_WADS");
    return named != nullptr && named[0] != '\0' ? named : KERDAL_SOURCE_DIR "/../shared/real-wads";
}

// Why a test of the real WADs cannot run, or empty when it can.
inline std::string realWadsMissing() {
    std::string directory = realWadsDirectory();
    if (std::filesystem::is_directory(directory)) return {};
    return "the real WADs are not at " + directory + " (the shared folder of third-party PWADs; KERDAL_REAL_WADS names another)";
}
