// Standard output, program exit, and replacing the running program by a
// game: a host program directly, a DOS program through DOSBox.
#include "platform/dos.h"
#include "platform/dos_directory.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "platform/process_backend.h"
#include "platform/video_memory.h"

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
// DOSBox runs at most this many -c commands and silently drops the rest.
constexpr size_t DOSBOX_COMMAND_LIMIT = 11;
constexpr size_t DOSBOX_FIXED_COMMANDS = 4; // mount C:, "C:", the program, "exit"
constexpr char DOS_SHELL_SPECIALS[] = "<>|";
constexpr char FIRST_EXTRA_DRIVE = 'D';

// Holds the reason of the last failed start. replaceProgram clears it first, and each way back out
// of a start fills it.
std::string lastFailure;

// Missing comes from the default of FoundProgram, so an empty result means that no file was found;
// NotRunnable means that one was found but cannot be started.
enum class ProgramKind { Missing, Host, Dos, NotRunnable };

struct FoundProgram {
    ProgramKind kind = ProgramKind::Missing;
    std::string hostPath;
    std::string hostName;
    std::string dosName;
};

// The length is checked first, so a file shorter than the prefix cannot match on the zeros that
// fill the rest of the buffer.
bool startsWith(const char* bytes, size_t length, const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    return length >= prefixLength && std::memcmp(bytes, prefix, prefixLength) == 0;
}

bool endsWith(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The order decides. An MZ or ZM header means DOS whatever the name or permissions. An ELF or "#!"
// file counts as a host program only with execute permission. A .COM file has no signature, so its
// name speaks for it, and this comes before the last test because a mount may mark every file
// executable.
ProgramKind kindOfProgram(const std::string& hostPath, const std::string& dosName) {
    struct stat status;
    if (stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return ProgramKind::NotRunnable;
    char head[4] = {};
    size_t length = 0;
    // O_NONBLOCK keeps the open from waiting should the path have become a pipe since the stat;
    // O_CLOEXEC keeps the descriptor out of a program started meanwhile.
    int descriptor = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be read leaves length at 0: no signature matches, and the name and
    // permissions alone decide.
    if (descriptor >= 0) {
        ssize_t got = read(descriptor, head, sizeof(head));
        length = got > 0 ? static_cast<size_t>(got) : 0;
        close(descriptor);
    }
    if (startsWith(head, length, "MZ") || startsWith(head, length, "ZM")) return ProgramKind::Dos;
    // The literal is split because "\x7fE" would be read as one longer hex escape, E being a hex
    // digit.
    bool hostImage = startsWith(head, length, "\x7f" "ELF") || startsWith(head, length, "#!");
    bool executable = access(hostPath.c_str(), X_OK) == 0;
    if (hostImage && executable) return ProgramKind::Host;
    if (endsWith(dosName, COM_EXTENSION)) return ProgramKind::Dos;
    return executable ? ProgramKind::Host : ProgramKind::NotRunnable;
}

// The strings are copied, so the result may outlive the listing.
FoundProgram programFrom(const DirListing& listing, const DirEntryInfo& entry) {
    FoundProgram found;
    found.hostPath = joinHostPath(listing.hostPath, entry.hostName);
    found.hostName = entry.hostName;
    found.dosName = entry.dosName;
    found.kind = kindOfProgram(found.hostPath, entry.dosName);
    return found;
}

// Of names that differ only in case, the first in the listing's order wins. The pointer is good
// only as long as the listing is.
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
    std::vector<std::string> dosCandidates;
    if (name.find('.') != std::string::npos) {
        dosCandidates.push_back(upperCaseAscii(name));
    } else {
        dosCandidates.push_back(upperCaseAscii(name) + COM_EXTENSION);
        dosCandidates.push_back(upperCaseAscii(name) + EXE_EXTENSION);
    }
    for (const std::string& candidate : dosCandidates) {
        // Collects the names in the order they are tried, for the message of replaceProgram:
        // "game" that is not found gives "GAME.COM, GAME.EXE, game".
        lookedFor += (lookedFor.empty() ? "" : ", ") + candidate;
        const DirEntryInfo* entry = findEntryByDosName(listing, candidate);
        // The first file found ends the search, even if it turns out not to be runnable; a
        // directory of that name is passed over.
        if (entry != nullptr && !(entry->attributes & ATTR_DIRECTORY)) return programFrom(listing, *entry);
    }
    if (name.find('.') == std::string::npos) {
        lookedFor += ", " + lowerCaseAscii(name);
        if (const DirEntryInfo* entry = hostExecutableNamed(listing, name)) return programFrom(listing, *entry);
    }
    return {};
}

// As in argv, the first element is the program's name and is left out, and a null ends the array.
// An argument may hold several words, as splitAtBlanks later cuts the line at each blank.
std::string joinCommandLine(const char* const* arguments) {
    std::string line;
    if (arguments == nullptr || arguments[0] == nullptr) return line;
    for (const char* const* argument = arguments + 1; *argument != nullptr; ++argument) {
        if (argument != arguments + 1) line += ' ';
        line += *argument;
    }
    return line;
}

// Blanks in a row give no empty words; a tab is not a separator.
std::vector<std::string> splitAtBlanks(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The size is tested before the characters are indexed. "C:MAP.WAD" does not count, having no
// slash after the colon, nor does a path on an unmapped drive.
bool isAbsoluteDosPath(const std::string& word) {
    return word.size() >= 3 && word[1] == ':' && (word[2] == '\\' || word[2] == '/') &&
           driveMapped(driveIndexOfLetter(word[0]));
}

// Words that are no absolute DOS path, such as options, or that cannot be resolved go through
// unchanged.
std::string hostPathOfWord(const std::string& word) {
    DosLocation location;
    if (!isAbsoluteDosPath(word) || !resolveDosPath(word, location)) return word;
    return hostPathOf(location);
}

bool findOnPath(const char* program, std::string& found) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a colon at the end yield one more, empty element: in "/bin:" start becomes 5,
    // equal to the size. An empty element stands for the current directory.
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        std::string directory = directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = joinHostPath(directory.empty() ? "." : directory, program);
        struct stat status;
        // Directories can carry the execute permission too, hence the test for a regular file.
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            found = candidate;
            return true;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

std::string whereStarted(const FoundProgram& program) {
    return program.hostName + " in " + dosPathOf(driveCurrentDirectory(currentDriveIndex())) + " not started: ";
}

void startHostProgram(const FoundProgram& program, const std::string& commandLine) {
    HostCommand command;
    command.program = program.hostPath;
    // The first argument is the program's own path, by the convention for argv[0].
    command.arguments.push_back(program.hostPath);
    for (const std::string& word : splitAtBlanks(commandLine)) command.arguments.push_back(hostPathOfWord(word));
    command.workingDirectory = hostPathOf(driveCurrentDirectory(currentDriveIndex()));
    std::string failure;
    // When this call returns, the program has not been replaced, so what follows handles the
    // failure alone.
    hostReplaceProgram(command, failure);
    lastFailure = whereStarted(program) + failure;
}

// Nothing inside the path is escaped, so mountableInDosbox has to accept it first.
std::string quotedForDosbox(const std::string& hostPath) { return "\"" + hostPath + "\""; }

// DOSBox's shell reads a mount command up to a quote or a line end, so a
// directory holding either could end the command early.
bool mountableInDosbox(const std::string& hostPath) {
    // The byte is taken as unsigned: as a signed char, the bytes of a non-ASCII UTF-8 name would
    // be negative and fall below the blank.
    for (unsigned char c : hostPath)
        if (c == '"' || c < ' ') return false;
    return true;
}

bool headless() { return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr; }

// Gives every path argument a drive of its own in DOSBox, so that the
// program sees the file under its real name rather than an alias DOSBox
// would invent. False, with the reason, when that cannot be done.
bool mapPathArguments(std::vector<std::string>& words, std::vector<std::string>& mountCommands,
                      std::string& failure) {
    // The index in this list is the drive: entry 0 is D:, entry 1 is E:. Files from one directory
    // therefore share a drive and a mount command.
    std::vector<std::string> mountedDirectories;
    for (std::string& word : words) {
        DosLocation location;
        if (!isAbsoluteDosPath(word) || !resolveDosPath(word, location) || location.isDirectory) continue;
        std::string fileName = location.hostComponents.back();
        // DOSBox shows the file under its host name, so that name must itself be a valid short
        // one; the alias from our listing would mean nothing there.
        if (!isValidShortName(fileName)) {
            failure = "the file " + fileName + " has no DOS name of its own";
            return false;
        }
        location.hostComponents.pop_back();
        std::string directory = hostPathOf(location);
        if (!mountableInDosbox(directory)) {
            failure = "the directory " + directory + " cannot be mounted in DOSBox";
            return false;
        }
        size_t slot = 0;
        while (slot < mountedDirectories.size() && mountedDirectories[slot] != directory) ++slot;
        if (slot == mountedDirectories.size()) {
            // Of 11 commands 4 are taken, which leaves 7 for mounts: slots 0 to 6, drives D: to
            // J:. The eighth directory is refused, as its mount would push out the last command.
            if (slot + DOSBOX_FIXED_COMMANDS >= DOSBOX_COMMAND_LIMIT) {
                failure = "too many directories to mount in DOSBox";
                return false;
            }
            mountedDirectories.push_back(directory);
            mountCommands.push_back(std::string("mount ") + static_cast<char>(FIRST_EXTRA_DRIVE + slot) + " " +
                                    quotedForDosbox(directory));
        }
        // With its directory mounted as D:, "C:\WADS\MAP.WAD" becomes "D:\MAP.WAD".
        word = std::string(1, static_cast<char>(FIRST_EXTRA_DRIVE + slot)) + ":\\" + upperCaseAscii(fileName);
    }
    return true;
}

// Everything that can be refused is checked before the command is built, and each refusal leaves
// its reason in lastFailure. The length limit is applied to the line as given, before its paths
// are rewritten for the new drives.
void startDosProgram(const FoundProgram& program, const std::string& commandLine) {
    if (commandLine.size() > DOS_COMMAND_LINE_LIMIT) {
        lastFailure = whereStarted(program) + "its command line of " + std::to_string(commandLine.size()) +
                      " characters is longer than the " + std::to_string(DOS_COMMAND_LINE_LIMIT) +
                      " a DOS program takes";
        return;
    }
    if (commandLine.find_first_of(DOS_SHELL_SPECIALS) != std::string::npos) {
        lastFailure = whereStarted(program) + "its command line holds <, > or |, which DOSBox would act on";
        return;
    }
    // The program is called by its host name on the mounted drive, so the DOS name from our
    // listing cannot stand in for a long one.
    if (!isValidShortName(program.hostName)) {
        lastFailure = whereStarted(program) + "it has no DOS name of its own";
        return;
    }
    std::string dosbox;
    if (!findOnPath(DOSBOX_PROGRAM, dosbox)) {
        lastFailure = whereStarted(program) + "it is a DOS program and dosbox is not installed";
        return;
    }
    std::vector<std::string> words = splitAtBlanks(commandLine);
    std::vector<std::string> mounts;
    std::string failure;
    if (!mapPathArguments(words, mounts, failure)) {
        lastFailure = whereStarted(program) + failure;
        return;
    }
    std::string gameDirectory = hostPathOf(driveCurrentDirectory(currentDriveIndex()));
    if (!mountableInDosbox(gameDirectory)) {
        lastFailure = whereStarted(program) + "its directory cannot be mounted in DOSBox";
        return;
    }
    std::string programLine = upperCaseAscii(program.hostName);
    for (const std::string& word : words) programLine += " " + word;

    HostCommand command;
    command.program = dosbox;
    // The -c commands run in order, so all drives are mounted before the program starts, and
    // "exit" closes DOSBox once it ends. The empty file given to -conf holds no settings.
    command.arguments = {dosbox, "-conf", "/dev/null", "-c", "mount c " + quotedForDosbox(gameDirectory)};
    for (const std::string& mount : mounts) command.arguments.insert(command.arguments.end(), {"-c", mount});
    command.arguments.insert(command.arguments.end(), {"-c", "c:", "-c", programLine, "-c", "exit"});
    command.workingDirectory = gameDirectory;
    // Without a display, SDL's dummy video driver lets DOSBox start all the same.
    if (headless()) command.environment.push_back({"SDL_VIDEODRIVER", "dummy"});
    hostReplaceProgram(command, failure);
    lastFailure = whereStarted(program) + failure;
}

} // namespace

// The text must not be null. The cast keeps bytes from 0x80 up at their value where char is
// signed.
void writeOutput(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) putConsoleByte(static_cast<uint8_t>(*p));
}

// Coming back from here means that the program was not started; programStartFailure then tells
// why.
void replaceProgram(const char* name, const char* const* arguments) {
    lastFailure.clear();
    std::string programName = name == nullptr ? "" : name;
    const DosLocation& here = driveCurrentDirectory(currentDriveIndex());
    std::string directory = dosPathOf(here);
    auto listing = listHostDirectory(hostPathOf(here));
    std::string lookedFor;
    FoundProgram program;
    // If the directory cannot be listed, the kind stays Missing and nothing has been looked for.
    if (listing) program = findProgram(programName, *listing, lookedFor);
    std::string commandLine = joinCommandLine(arguments);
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

// The pointer is into lastFailure, so the next replaceProgram may make it invalid; copy the text
// to keep it.
const char* programStartFailure() { return lastFailure.c_str(); }

void exitProgram(int code) { hostExitProgram(code); }
