/*
 * Joins and splits paths by their slashes alone, without asking the file system.
 */
#include "platform/text/host_paths.h"

void appendHostComponent(std::string& path, std::string_view name) {
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
}

std::string joinHostPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    appendHostComponent(path, name);
    return path;
}

std::string hostDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is returned.
std::string hostBaseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
