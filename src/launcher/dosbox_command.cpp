#include "launcher/dosbox_command.h"

#include "platform/dos/dos.h"
#include "platform/dos/dos_directory.h"
#include "platform/dos/dos_names.h"
#include "platform/text/host_paths.h"

namespace {

// DOSBox runs at most this many -c commands and silently drops the rest.
constexpr size_t DOSBOX_COMMAND_LIMIT = 11;
constexpr size_t DOSBOX_FIXED_COMMANDS = 5; // mount C:, secure mode, "C:", the program, "exit"
constexpr char DOS_SHELL_SPECIALS[] = "<>|";
constexpr char FIRST_EXTRA_DRIVE = 'D';

std::string quotedForDosbox(const std::string& hostPath) { return "\"" + hostPath + "\""; }

// DOSBox's shell reads a mount command up to a quote or a line end, so a
// directory holding either could end the command early.
bool mountableInDosbox(const std::string& hostPath) {
    for (unsigned char c : hostPath)
        if (c == '"' || c < ' ') return false;
    return true;
}


// Gives every file argument a drive of its own in DOSBox, so that the
// program sees the file under its real name rather than an alias DOSBox
// would invent. Returns the refusal, or empty.
std::string mapFileArguments(const std::vector<DosboxWord>& words, std::vector<std::string>& programWords,
                             std::vector<std::string>& mountCommands) {
    std::vector<std::string> mountedDirectories;
    for (const DosboxWord& word : words) {
        if (word.hostFile.empty()) {
            programWords.push_back(word.text);
            continue;
        }
        std::string fileName = hostBaseNameOf(word.hostFile);
        if (!isValidShortName(fileName)) return "the file " + fileName + " has no DOS name of its own";
        std::string directory = hostDirectoryOf(word.hostFile);
        if (!mountableInDosbox(directory)) return "the directory " + directory + " cannot be mounted in DOSBox";
        size_t slot = 0;
        while (slot < mountedDirectories.size() && mountedDirectories[slot] != directory) ++slot;
        if (slot == mountedDirectories.size()) {
            if (slot + DOSBOX_FIXED_COMMANDS >= DOSBOX_COMMAND_LIMIT) return "too many directories to mount in DOSBox";
            mountedDirectories.push_back(directory);
            // As a CD-ROM drive, DOSBox 0.74's one read-only mount: an add-on's
            // directory is read by the game, never written.
            mountCommands.push_back(std::string("mount ") + static_cast<char>(FIRST_EXTRA_DRIVE + slot) + " " +
                                    quotedForDosbox(directory) + " -t cdrom");
        }
        programWords.push_back(std::string(1, static_cast<char>(FIRST_EXTRA_DRIVE + slot)) + ":\\" +
                               upperCaseAscii(fileName));
    }
    return {};
}

std::string refusalOf(const DosboxRequest& request, std::vector<std::string>& programWords,
                      std::vector<std::string>& mounts) {
    if (request.commandLine.size() > DOS_COMMAND_LINE_LIMIT)
        return "its command line of " + std::to_string(request.commandLine.size()) + " characters is longer than the " +
               std::to_string(DOS_COMMAND_LINE_LIMIT) + " a DOS program takes";
    if (request.commandLine.find_first_of(DOS_SHELL_SPECIALS) != std::string::npos)
        return "its command line holds <, > or |, which DOSBox would act on";
    if (!isValidShortName(request.programName)) return "it has no DOS name of its own";
    if (request.dosbox.empty()) return "it is a DOS program and dosbox is not installed";
    std::string refusal = mapFileArguments(request.words, programWords, mounts);
    if (!refusal.empty()) return refusal;
    if (!mountableInDosbox(request.gameDirectory)) return "its directory cannot be mounted in DOSBox";
    return {};
}

} // namespace

Result<HostCommand> planDosboxCommand(const DosboxRequest& request) {
    std::vector<std::string> programWords;
    std::vector<std::string> mounts;
    std::string refusal = refusalOf(request, programWords, mounts);
    if (!refusal.empty()) return failed<HostCommand>(refusal);
    std::string programLine = upperCaseAscii(request.programName);
    for (const std::string& word : programWords) programLine += " " + word;

    HostCommand command;
    command.program = request.dosbox;
    command.arguments = {request.dosbox, "-conf", "/dev/null", "-c", "mount c " + quotedForDosbox(request.gameDirectory)};
    for (const std::string& mount : mounts) command.arguments.insert(command.arguments.end(), {"-c", mount});
    // Secure mode once its own drives are mounted: a DOS program of a
    // downloaded directory can mount no more of the host.
    command.arguments.insert(command.arguments.end(),
                             {"-c", "config -securemode", "-c", "c:", "-c", programLine, "-c", "exit"});
    command.workingDirectory = request.gameDirectory;
    if (request.headless) command.environment.push_back({"SDL_VIDEODRIVER", "dummy"});
    return succeeded(std::move(command));
}
