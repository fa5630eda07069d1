// Standard output, program exit, and replacing the running program by a
// game: a host program directly, a DOS program through DOSBox, and when
// the game directory has neither, the source port installed on the host.
#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/host/dosbox_command.h"
#include "platform/host/process_backend.h"
#include "platform/host/program_start.h"
#include "platform/host/iwad_search.h"
#include "platform/host/source_ports.h"
#include "platform/text/split_text.h"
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

constexpr char DOOM2_PROGRAM[] = "DOOM2";

std::string lastFailure;
// What the file to be played needs, as the launcher last said.
PortNeeds fileNeeds;
// Whether a host program NAME may be taken from the game directory.
bool hostProgramsTrusted = false;
// Lines for the shell once the terminal is given back, after the final screen.
std::vector<std::string> shellLines;

enum class ProgramKind { Missing, Host, Dos, NotRunnable };

struct FoundProgram {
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

// NAME.COM and NAME.EXE are DOS programs whatever they hold: a script or
// an ELF file of that name that came with an add-on never runs on the host.
ProgramKind kindOfProgram(const std::string& hostPath, const std::string& dosName) {
    struct stat status;
    if (stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return ProgramKind::NotRunnable;
    if (endsWith(dosName, COM_EXTENSION) || endsWith(dosName, EXE_EXTENSION)) return ProgramKind::Dos;
    char head[4] = {};
    size_t length = 0;
    int descriptor = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ssize_t got = read(descriptor, head, sizeof(head));
        length = got > 0 ? static_cast<size_t>(got) : 0;
        close(descriptor);
    }
    bool hostImage = startsWith(head, length, "\x7f" "ELF") || startsWith(head, length, "#!");
    bool executable = access(hostPath.c_str(), X_OK) == 0;
    if (hostImage && executable) return ProgramKind::Host;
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

const DirEntryInfo* hostExecutableNamed(const DirListing& listing, const std::string& name) {
    for (const DirEntryInfo& entry : listing.entries) {
        if (entry.attributes & ATTR_DIRECTORY) continue;
        if (upperCaseAscii(entry.hostName) == upperCaseAscii(name)) return &entry;
    }
    return nullptr;
}

// NAME.COM, then NAME.EXE, then a host program NAME in any case when the
// directory is trusted with one; a name with an extension is tried alone.
FoundProgram findProgram(const std::string& name, const DirListing& listing, std::string& lookedFor,
                         std::string& untrustedProgram) {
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
        if (entry != nullptr && !(entry->attributes & ATTR_DIRECTORY)) return programFrom(listing, *entry);
    }
    if (name.find('.') != std::string::npos) return {};
    const DirEntryInfo* entry = hostExecutableNamed(listing, name);
    if (!hostProgramsTrusted) {
        if (entry != nullptr) untrustedProgram = entry->hostName;
        return {};
    }
    lookedFor += ", " + lowerCaseAscii(name);
    return entry != nullptr ? programFrom(listing, *entry) : FoundProgram{};
}

std::string joinCommandLine(const char* const* arguments) {
    std::string line;
    if (arguments == nullptr || arguments[0] == nullptr) return line;
    for (const char* const* argument = arguments + 1; *argument != nullptr; ++argument) {
        if (argument != arguments + 1) line += ' ';
        line += *argument;
    }
    return line;
}

bool isAbsoluteDosPath(const std::string& word) {
    return word.size() >= 3 && word[1] == ':' && (word[2] == '\\' || word[2] == '/') &&
           driveMapped(driveIndexOfLetter(word[0]));
}

std::string hostPathOfWord(const std::string& word) {
    DosLocation location;
    if (!isAbsoluteDosPath(word) || !resolveDosPath(word, location)) return word;
    return hostPathOf(location);
}

std::vector<std::string> commandWords(const std::string& commandLine) {
    return splitAt(commandLine, " ", EmptyParts::Drop);
}

std::string gameDirectoryHostPath() { return hostPathOf(driveCurrentDirectory(currentDriveIndex())); }
std::string gameDirectoryDosPath() { return dosPathOf(driveCurrentDirectory(currentDriveIndex())); }

std::string notStarted(const std::string& program) { return program + " in " + gameDirectoryDosPath() + " not started: "; }

ProgramPlan readyPlan(HostCommand command, const std::string& program) {
    ProgramPlan plan;
    plan.ready = true;
    plan.command = std::move(command);
    plan.program = program;
    return plan;
}

ProgramPlan refusedPlan(const std::string& failure) {
    ProgramPlan plan;
    plan.failure = failure;
    return plan;
}

// The words of the command line with every DOS path of a file or
// directory on a drive given as its host path.
HostCommand hostCommandOf(const std::string& program, const std::vector<std::string>& leadingWords,
                          const std::string& commandLine) {
    HostCommand command;
    command.program = program;
    command.arguments.push_back(program);
    command.arguments.insert(command.arguments.end(), leadingWords.begin(), leadingWords.end());
    for (const std::string& word : commandWords(commandLine)) command.arguments.push_back(hostPathOfWord(word));
    command.workingDirectory = gameDirectoryHostPath();
    return command;
}

bool headless() { return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr; }

DosboxWord dosboxWordOf(const std::string& word) {
    DosLocation location;
    if (!isAbsoluteDosPath(word) || !resolveDosPath(word, location) || location.isDirectory) return {word, {}};
    return {word, hostPathOf(location)};
}

ProgramPlan planDosProgram(const FoundProgram& program, const std::string& commandLine) {
    DosboxRequest request;
    findHostProgram(DOSBOX_PROGRAM, request.dosbox);
    request.programName = program.hostName;
    request.gameDirectory = gameDirectoryHostPath();
    request.commandLine = commandLine;
    for (const std::string& word : commandWords(commandLine)) request.words.push_back(dosboxWordOf(word));
    request.headless = headless();
    DosboxPlan dosbox = planDosboxCommand(request);
    if (!dosbox.ready) return refusedPlan(notStarted(program.hostName) + dosbox.failure);
    return readyPlan(dosbox.command, program.hostName);
}

bool holdsWord(const std::string& commandLine, std::initializer_list<const char*> wanted) {
    for (const std::string& word : commandWords(commandLine))
        for (const char* each : wanted)
            if (lowerCaseAscii(word) == each) return true;
    return false;
}

// -complevel for a port that takes it, unless the extra words set one.
void addComplevel(const PortChoice& port, const std::string& commandLine, std::vector<std::string>& leadingWords) {
    if (!port.takesComplevel || !fileNeeds.known || fileNeeds.complevel == NO_COMPLEVEL) return;
    if (holdsWord(commandLine, {"-complevel", "-cl"})) return;
    leadingWords.push_back("-complevel");
    leadingWords.push_back(std::to_string(fileNeeds.complevel));
}

// Nothing to start in the game directory: the source port of the host,
// with the game's IWAD unless the command line names one.
ProgramPlan planSourcePort(const std::string& name, const std::string& commandLine, const std::string& lookedFor,
                           const std::string& untrustedProgram) {
    std::string missing = name + " not found in " + gameDirectoryDosPath() + " (looked for " + lookedFor + ")";
    if (!untrustedProgram.empty())
        missing += "; the program " + untrustedProgram +
                   " there was not run, as your own KERDAL.CFG (in ~/.config/kerdal) does not name that directory";
    PortChoice port = chooseSourcePort(fileNeeds);
    if (!port.ready) return refusedPlan(port.someInstalled ? port.failure : missing + ", and " + port.failure + ".");
    std::vector<std::string> leadingWords;
    if (!holdsWord(commandLine, {"-iwad"})) {
        HostChoice iwad = chooseIwad(upperCaseAscii(name) == DOOM2_PROGRAM, gameDirectoryHostPath());
        if (!iwad.ready) return refusedPlan(hostBaseNameOf(port.path) + " is installed, but " + iwad.failure + ".");
        leadingWords = {"-iwad", iwad.path};
    }
    addComplevel(port, commandLine, leadingWords);
    HostCommand command = hostCommandOf(port.path, leadingWords, commandLine);
    command.notice = port.notice;
    return readyPlan(command, hostBaseNameOf(port.path));
}

} // namespace

void writeOutput(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) putConsoleByte(static_cast<uint8_t>(*p));
}

void setHostProgramsTrusted(bool trusted) { hostProgramsTrusted = trusted; }

void setGameFileNeeds(const PortNeeds& needs) { fileNeeds = needs; }

ProgramPlan planProgramStart(const char* name, const char* const* arguments) {
    std::string programName = name == nullptr ? "" : name;
    auto listing = listHostDirectory(gameDirectoryHostPath());
    std::string lookedFor;
    std::string untrustedProgram;
    FoundProgram program;
    if (listing) program = findProgram(programName, *listing, lookedFor, untrustedProgram);
    std::string commandLine = joinCommandLine(arguments);
    switch (program.kind) {
    case ProgramKind::Missing: return planSourcePort(programName, commandLine, lookedFor, untrustedProgram);
    case ProgramKind::NotRunnable:
        return refusedPlan(notStarted(program.hostName) + "it is not a program that can be run");
    case ProgramKind::Host: return readyPlan(hostCommandOf(program.hostPath, {}, commandLine), program.hostName);
    case ProgramKind::Dos: return planDosProgram(program, commandLine);
    }
    return {};
}

void replaceProgram(const char* name, const char* const* arguments) {
    ProgramPlan plan = planProgramStart(name, arguments);
    if (!plan.ready) {
        lastFailure = plan.failure;
        return;
    }
    std::string failure;
    hostReplaceProgram(plan.command, failure);
    lastFailure = plan.program + " (" + plan.command.program + ") could not be started: " + failure;
}

const char* programStartFailure() { return lastFailure.c_str(); }

std::string hostPathOfCurrentDirectory() { return gameDirectoryHostPath(); }

void queueShellLine(const std::string& line) { shellLines.push_back(line); }

const std::vector<std::string>& queuedShellLines() { return shellLines; }

void exitProgram(int code) { hostExitProgram(code, shellLines); }
