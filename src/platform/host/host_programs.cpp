/*
 * Looks up programs and files on the host, reads the environment, and makes directories and files
 * that must be complete or private to the user. Lookups answer with a bool, an optional or a plain
 * string, while most calls that make something return the system's reason on failure.
 * findHostProgram tries the directories in the order programDirectories gathers them, and
 * makePrivateDirectories builds on makeDirectories before checking the last directory more
 * strictly.
 */
#include "platform/host/host_programs.h"

#include "platform/text/ascii_case.h"
#include "platform/host/host_places.h"
#include "platform/host/game_places.h"
#include "platform/text/split_text.h"
#include "platform/text/host_paths.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char DEFAULT_PATH[] = "/usr/local/bin:/usr/bin:/bin";

} // namespace

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file type matters because directories carry execute permission too, so access alone would
// accept them.
bool isRunnableFile(const std::string& path) { return isRegularFile(path) && access(path.c_str(), X_OK) == 0; }

std::vector<std::string> programDirectories() {
    const char* path = std::getenv("PATH");
    std::vector<std::string> directories;
    // Only an unset PATH falls back to DEFAULT_PATH; a set but empty one adds nothing here.
    // "/usr/bin:bin::/bin" yields /usr/bin and /bin.
    for (std::string& directory : splitAt(path != nullptr ? path : DEFAULT_PATH, ":", EmptyParts::Drop))
        if (directory[0] == '/') directories.push_back(directory);
    for (const std::string& directory : gameProgramDirectories()) directories.push_back(directory);
    return directories;
}

std::optional<std::string> findHostProgram(const std::string& name) {
    for (const std::string& directory : programDirectories()) {
        std::string candidate = joinHostPath(directory, name);
        if (isRunnableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

// A path that cannot be resolved still gets a name, taken from its own last part.
std::string programNameOf(const std::string& path) {
    std::optional<std::string> target = resolvedPath(path);
    return hostBaseNameOf(target ? *target : path);
}

std::string absoluteHostPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    // When the current directory cannot be told, the path comes back relative, so callers cannot
    // count on a leading slash.
    return getcwd(here, sizeof(here)) != nullptr ? joinHostPath(here, path) : path;
}

bool somethingAt(const std::string& path) {
    struct stat status;
    // lstat looks at the link itself, where stat would fail once the target is gone.
    return lstat(path.c_str(), &status) == 0;
}

std::optional<std::string> resolvedPath(const std::string& path) {
    char target[PATH_MAX];
    if (realpath(path.c_str(), target) == nullptr) return std::nullopt;
    return std::string(target);
}

// The wanted name must already be in lower case, as only the listed names are lowered: "DOOM.WAD"
// would match nothing. A directory of that name is passed over, and of several matching files the
// first one listed wins.
std::optional<std::string> fileNamedInAnyCase(const std::string& directory, const std::string& wanted) {
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (const struct dirent* entry = readdir(listing)) {
        if (lowerCaseAscii(entry->d_name) != wanted) continue;
        std::string candidate = joinHostPath(directory, entry->d_name);
        if (isRegularFile(candidate)) {
            found = candidate;
            break;
        }
    }
    closedir(listing);
    return found;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool environmentHas(const char* name) { return std::getenv(name) != nullptr; }

Result<std::string> makeDirectories(const std::string& path, unsigned mode) {
    if (path.empty() || path[0] != '/') return failed<std::string>(path + " is no absolute path");
    // Each round makes a longer prefix: "/a/b" gives "/a", then, with no slash left, the whole
    // path. Starting at 1 skips the root's slash.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return failed<std::string>("cannot make " + part + ": " + std::strerror(errno));
        if (slash == std::string::npos) break;
    }
    struct stat status;
    // EEXIST was let pass above whatever stands there, so a plain file at the path is found out
    // only here.
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return failed<std::string>(path + " is not a directory");
    return succeeded(path);
}

// Climbs from the path to the nearest thing that exists, remembering the part last found missing.
// For /a/b/c with only /a present, lacking ends as /a/b, the directory makeDirectories would have
// to make first, and /a must then be writable and searchable.
std::string whyDirectoryCannotBeMade(const std::string& path) {
    if (path.empty() || path[0] != '/') return path + " is no absolute path";
    std::string existing = path;
    std::string lacking; // the outermost directory missing below it
    for (;;) {
        struct stat status;
        if (stat(existing.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) return lacking.empty() ? path + " is not a directory" : "cannot make " + lacking + ": " + std::strerror(ENOTDIR);
            if (!lacking.empty() && access(existing.c_str(), W_OK | X_OK) != 0) return "cannot make " + lacking + ": " + std::strerror(errno);
            return {};
        }
        // Only a missing entry is worth climbing from; other errors are reported for the part
        // where they arose.
        if (errno != ENOENT) return "cannot make " + existing + ": " + std::strerror(errno);
        lacking = existing;
        size_t slash = existing.find_last_of('/');
        existing = slash == 0 ? "/" : existing.substr(0, slash);
    }
}

Result<std::string> makePrivateDirectories(const std::string& path, unsigned mode) {
    Result<std::string> made = makeDirectories(path, mode);
    if (!made.ok()) return made;
    struct stat status;
    // makeDirectories accepts a link to a directory as the last part; lstat does not follow it, so
    // it is refused here.
    if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return failed<std::string>(path + " is not a directory of its own (a link stands there)");
    if (status.st_uid != geteuid()) return failed<std::string>(path + " belongs to another user");
    // The umask may have taken bits from a new directory, and an existing one keeps its old mode,
    // so the mode is set whenever it differs.
    if ((status.st_mode & 07777) != mode && chmod(path.c_str(), static_cast<mode_t>(mode)) != 0)
        return failed<std::string>("cannot make " + path + " private: " + std::strerror(errno));
    return made;
}

bool makePrivateFile(const std::string& path) {
    // There is no O_TRUNC, so an existing file keeps its contents. The checks below go through the
    // descriptor and thus concern the very file opened, even if the name changes hands meanwhile.
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return false;
    struct stat status;
    bool own = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
               ((status.st_mode & 0777) == 0600 || fchmod(descriptor, 0600) == 0);
    close(descriptor);
    return own;
}

Result<std::string> writeWholeFile(const std::string& path, const std::string& bytes) {
    // A name of its own, made anew: a file or link planted beside the path
    // is never opened, and two writers never share one.
    std::string temporary = hostDirectoryOf(path) + "/.kerdal-XXXXXX";
    // mkostemp writes the chosen name into the string, which rename and unlink use later. The file
    // lies in the target's own directory because rename cannot cross file systems.
    int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return failed<std::string>("cannot write " + path + ": " + std::strerror(errno));
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t got = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (got <= 0) break;
        written += static_cast<size_t>(got);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    bool closed = close(descriptor) == 0;
    bool complete = written == bytes.size() && closed;
    if (!complete || rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is taken before unlink, which may change errno.
        std::string why = std::strerror(errno);
        unlink(temporary.c_str());
        return failed<std::string>("cannot write " + path + ": " + why);
    }
    return succeeded(path);
}

bool displayAvailable() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

bool outputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }
bool errorOutputIsTerminal() { return isatty(STDERR_FILENO) == 1; }
