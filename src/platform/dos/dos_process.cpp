// Standard output, program exit, and replacing the running program by a
// game: a host program directly, a DOS program through DOSBox.
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dosbox_command.h"
#include "platform/dos/process_backend.h"
#include "platform/dos/split_text.h"
#include "platform/console/video_memory.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char COM_EXTENSION[] = ".COM";
constexpr char EXE_EXTENSION[] = ".EXE";
constexpr char DOSBOX_PROGRAM[] = "dosbox";

// Holds the reason the last start failed. replaceProgram empties it first, and the text then stays
// until the next attempt.
std::string lastFailure;

enum class ProgramKind { Missing, Host, Dos, NotRunnable };

struct FoundProgram {
    // As Missing is the default, a FoundProgram returned empty means that nothing was found.
    ProgramKind kind = ProgramKind::Missing;
    std::string hostPath;
    std::string hostName;
    std::string dosName;
};

bool startsWith(const char* bytes, size_t length, const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    return length >= prefixLength && std::memcmp(bytes, prefix, prefixLength) == 0;
}

bool endsWith(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The order of the tests decides. An MZ signature means DOS even when the file has its execute bit
// set, while a host image counts only with that bit. A .COM file has no signature, so its name is
// the clue, tried before the bare execute bit. An executable file with other contents is left to
// the host.
ProgramKind kindOfProgram(const std::string& hostPath, const std::string& dosName) {
    struct stat status;
    if (stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return ProgramKind::NotRunnable;
    char head[4] = {};
    size_t length = 0;
    // A file that cannot be opened or read leaves length at 0, so no signature matches and the
    // name and the execute bit decide. O_NONBLOCK keeps the open from waiting should the path have
    // become a FIFO since the stat.
    int descriptor = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ssize_t got = read(descriptor, head, sizeof(head));
        length = got > 0 ? static_cast<size_t>(got) : 0;
        close(descriptor);
    }
    if (startsWith(head, length, "MZ") || startsWith(head, length, "ZM")) return ProgramKind::Dos;
    // The literal is written in two pieces because E is a hexadecimal digit and would otherwise be
    // taken into the \x7f escape.
    bool hostImage = startsWith(head, length, "\x7f" "ELF") || startsWith(head, length, "#!");
    bool executable = access(hostPath.c_str(), X_OK) == 0;
    if (hostImage && executable) return ProgramKind::Host;
    if (endsWith(dosName, COM_EXTENSION)) return ProgramKind::Dos;
    return executable ? ProgramKind::Host : ProgramKind::NotRunnable;
}

FoundProgram programFrom(const DirListing& listing, const DirEntryInfo& entry) {
    FoundProgram found;
    found.hostPath = joinHostPath(listing.hostPath, entry.hostName);
    found.hostName = entry.hostName;
    found.dosName = entry.dosName;
    found.kind = kindOfProgram(found.hostPath, entry.dosName);
    return found;
}

// Goes by the name alone and skips directories; programFrom judges afterwards whether the file can
// run.
const DirEntryInfo* hostExecutableNamed(const DirListing& listing, const std::string& name) {
    for (const DirEntryInfo& entry : listing.entries) {
        if (entry.attributes & ATTR_DIRECTORY) continue;
        if (upperCaseAscii(entry.hostName) == upperCaseAscii(name)) return &entry;
    }
    return nullptr;
}

std::string lowerCaseAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// NAME.COM, then NAME.EXE, then a host program NAME in any case; a name
// with an extension is tried alone.
FoundProgram findProgram(const std::string& name, const DirListing& listing, std::string& lookedFor) {
    // For the name "doom", lookedFor ends as "DOOM.COM, DOOM.EXE, doom" when nothing is found.
    std::vector<std::string> dosCandidates;
    if (name.find('.') != std::string::npos) {
        dosCandidates.push_back(upperCaseAscii(name));
    } else {
        dosCandidates.push_back(upperCaseAscii(name) + COM_EXTENSION);
        dosCandidates.push_back(upperCaseAscii(name) + EXE_EXTENSION);
    }
    for (const std::string& candidate : dosCandidates) {
        lookedFor += (lookedFor.empty() ? "" : ", ") + candidate;
        const DirEntryInfo* entry = findEntryByDosName(listing, candidate);
        // The first name that exists as a file ends the search, even if kindOfProgram then calls
        // it NotRunnable: a host program doom is not tried after a DOOM.EXE that cannot run.
        if (entry != nullptr && !(entry->attributes & ATTR_DIRECTORY)) return programFrom(listing, *entry);
    }
    if (name.find('.') == std::string::npos) {
        lookedFor += ", " + lowerCaseAscii(name);
        if (const DirEntryInfo* entry = hostExecutableNamed(listing, name)) return programFrom(listing, *entry);
    }
    return {};
}

// Element 0 is the program's own name and is left out: "DOOM", "-warp", "1" and the closing null
// give "-warp 1". A null or empty array gives an empty line.
std::string joinCommandLine(const char* const* arguments) {
    std::string line;
    if (arguments == nullptr || arguments[0] == nullptr) return line;
    for (const char* const* argument = arguments + 1; *argument != nullptr; ++argument) {
        if (argument != arguments + 1) line += ' ';
        line += *argument;
    }
    return line;
}

// "C:WADS" without a separator does not count, nor does a letter with no mapped drive. The size
// test has to precede the indexing.
bool isAbsoluteDosPath(const std::string& word) {
    return word.size() >= 3 && word[1] == ':' && (word[2] == '\\' || word[2] == '/') &&
           driveMapped(driveIndexOfLetter(word[0]));
}

// A word that does not resolve, such as the name of a file yet to be created, is passed on
// unchanged.
std::string hostPathOfWord(const std::string& word) {
    DosLocation location;
    if (!isAbsoluteDosPath(word) || !resolveDosPath(word, location)) return word;
    return hostPathOf(location);
}

std::vector<std::string> commandWords(const std::string& commandLine) {
    return splitAt(commandLine, " ", EmptyParts::Drop);
}

// Directories commonly carry the execute bit too, hence the test for a regular file.
bool isExecutableFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Empty parts are kept because an empty PATH entry stands for the current directory. The first hit
// wins, and found is left untouched when there is none.
bool findOnPath(const char* program, std::string& found) {
    const char* path = std::getenv("PATH");
    for (const std::string& directory : splitAt(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ":", EmptyParts::Keep)) {
        std::string candidate = joinHostPath(directory.empty() ? "." : directory, program);
        if (isExecutableFile(candidate)) {
            found = candidate;
            return true;
        }
    }
    return false;
}

// This is also the directory replaceProgram searches, so a program starts in the place where it
// was found.
std::string gameDirectoryHostPath() { return hostPathOf(driveCurrentDirectory(currentDriveIndex())); }

std::string whereStarted(const FoundProgram& program) {
    return program.hostName + " in " + dosPathOf(driveCurrentDirectory(currentDriveIndex())) + " not started: ";
}

void startHostProgram(const FoundProgram& program, const std::string& commandLine) {
    HostCommand command;
    command.program = program.hostPath;
    // By convention a program's first argument is its own path; the words of the command line
    // follow it.
    command.arguments.push_back(program.hostPath);
    for (const std::string& word : commandWords(commandLine)) command.arguments.push_back(hostPathOfWord(word));
    command.workingDirectory = gameDirectoryHostPath();
    std::string failure;
    hostReplaceProgram(command, failure);
    // Reached only if hostReplaceProgram returns, which means that this program was not replaced.
    lastFailure = whereStarted(program) + failure;
}

// Tests whether the variables are set at all, so an empty value still counts as a display.
bool headless() { return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr; }

// The host path stays empty for options, directories and paths that do not resolve; only an
// absolute path to an existing entry that is no directory gets one.
DosboxWord dosboxWordOf(const std::string& word) {
    DosLocation location;
    if (!isAbsoluteDosPath(word) || !resolveDosPath(word, location) || location.isDirectory) return {word, {}};
    return {word, hostPathOf(location)};
}

void startDosProgram(const FoundProgram& program, const std::string& commandLine) {
    DosboxRequest request;
    // The result is not tested here: on a miss request.dosbox stays as constructed, and plan.ready
    // decides below whether the start goes ahead.
    findOnPath(DOSBOX_PROGRAM, request.dosbox);
    request.programName = program.hostName;
    request.gameDirectory = gameDirectoryHostPath();
    request.commandLine = commandLine;
    for (const std::string& word : commandWords(commandLine)) request.words.push_back(dosboxWordOf(word));
    request.headless = headless();
    DosboxPlan plan = planDosboxCommand(request);
    if (!plan.ready) {
        lastFailure = whereStarted(program) + plan.refusal;
        return;
    }
    std::string failure;
    hostReplaceProgram(plan.command, failure);
    lastFailure = whereStarted(program) + failure;
}

} // namespace

// The text must not be null; output stops at its first zero byte.
void writeOutput(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) putConsoleByte(static_cast<uint8_t>(*p));
}

void replaceProgram(const char* name, const char* const* arguments) {
    lastFailure.clear();
    std::string programName = name == nullptr ? "" : name;
    const DosLocation& here = driveCurrentDirectory(currentDriveIndex());
    std::string directory = dosPathOf(here);
    auto listing = listHostDirectory(hostPathOf(here));
    std::string lookedFor;
    FoundProgram program;
    // Without a listing, program keeps its default kind and the Missing case below reports it.
    if (listing) program = findProgram(programName, *listing, lookedFor);
    std::string commandLine = joinCommandLine(arguments);
    // Whichever case is taken, coming back from this function means that no program was started
    // and lastFailure says why.
    switch (program.kind) {
    case ProgramKind::Missing:
        lastFailure = programName + " not found in " + directory + " (looked for " + lookedFor + ")";
        return;
    case ProgramKind::NotRunnable:
        lastFailure = program.hostName + " in " + directory + " not started: it is not a program that can be run";
        return;
    case ProgramKind::Host:
        return startHostProgram(program, commandLine);
    case ProgramKind::Dos:
        return startDosProgram(program, commandLine);
    }
}

// The pointer leads into lastFailure and holds only until the next replaceProgram, so copy the
// text to keep it longer.
const char* programStartFailure() { return lastFailure.c_str(); }

void exitProgram(int code) { hostExitProgram(code); }
