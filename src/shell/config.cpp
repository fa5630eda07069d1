// KERDAL.CFG: four lines, the listing directory, the DOOM and DOOM 2
// directories and the extra words of the game's command line; the user's
// own may add lines after them: the word exec, and where the idgames
// archive and its downloads are.
#include "shell/config.h"

#include "platform/dos/dos.h"
#include "platform/host/host_places.h"
#include "state/config_state.h"

#include <cstring>
#include <string>

namespace {

constexpr char CONFIG_FILE_NAME[] = "KERDAL.CFG";
constexpr char EXEC_WORD[] = "exec";
constexpr int LAST_SETTING_LINE = 16;
struct ArchiveLine {
    const char* word;
    std::string ArchiveSettings::*setting;
};
const ArchiveLine ARCHIVE_LINES[] = {{"idgames-api", &ArchiveSettings::api},
                                     {"idgames-mirrors", &ArchiveSettings::mirrors},
                                     {"idgames-downloads", &ArchiveSettings::downloads}};

void copyField(char* field, const char* text) {
    std::strncpy(field, text == nullptr ? "" : text, CONFIG_FIELD_SIZE - 1);
    field[CONFIG_FIELD_SIZE - 1] = '\0';
}

void removeLineEnd(char* field) {
    size_t length = std::strlen(field);
    if (length > 0 && field[length - 1] == '\n') field[length - 1] = '\0';
}

// Reads the rest of a line that did not fit its field; true when there
// were characters in it.
bool dropRestOfLine(DosFile* file) {
    char rest[CONFIG_FIELD_SIZE];
    bool dropped = false;
    for (;;) {
        std::memset(rest, 0, sizeof(rest));
        if (readLine(rest, static_cast<int>(CONFIG_FIELD_SIZE), file) == nullptr) break;
        const char* end = static_cast<const char*>(std::memchr(rest, '\n', sizeof(rest) - 1));
        if (end != rest) dropped = true;
        if (end != nullptr) break;
    }
    return dropped;
}

// A line longer than its field keeps what fits and drops the rest, so that
// the next field starts on the next line and not in the middle of this one.
void readField(char* field, DosFile* file, int lineNumber) {
    // Zeros first: a NUL within the line must not hide its end from the search below.
    std::memset(field, 0, CONFIG_FIELD_SIZE);
    if (readLine(field, static_cast<int>(CONFIG_FIELD_SIZE), file) == nullptr) {
        field[0] = '\0';
        return;
    }
    if (std::memchr(field, '\n', CONFIG_FIELD_SIZE - 1) != nullptr) {
        removeLineEnd(field);
        return;
    }
    if (dropRestOfLine(file))
        writeNote(std::string(CONFIG_FILE_NAME) + ": line " + std::to_string(lineNumber) + " is longer than " +
                  std::to_string(CONFIG_FIELD_SIZE - 1) + " characters; the rest of it is ignored");
}

// No DOS path starts with "~": such a line names a directory below the
// home directory, taken as a DOS path on the drive that holds it.
void expandHomeDirectory(char* field) {
    if (field[0] != '~') return;
    std::string hostPath = withHomeDirectory(field);
    if (hostPath == field) return;
    std::string dosPath;
    if (!dosPathOfDirectory(hostPath, dosPath)) dosPath = hostPath;
    if (dosPath.size() < CONFIG_FIELD_SIZE) copyField(field, dosPath.c_str());
}

DosFile* openConfigurationFile(bool& userPlace) {
    DosFile* file = openFile(CONFIG_FILE_NAME, "rt");
    userPlace = file == nullptr;
    return file != nullptr ? file : openHostFile(userConfigurationPath(), "rt");
}

std::string trimmedLine(const char* line) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The lines after the fourth of the user's own file: exec, and the
// archive's settings, each "word value".
void readSettingLines(DosFile* file, bool& exec, ArchiveSettings& archive) {
    for (int line = 5; line <= LAST_SETTING_LINE; ++line) {
        char field[CONFIG_FIELD_SIZE];
        readField(field, file, line);
        std::string text = trimmedLine(field);
        if (text == EXEC_WORD) exec = true;
        for (const ArchiveLine& setting : ARCHIVE_LINES) {
            std::string word = setting.word;
            if (text.compare(0, word.size(), word) != 0 || text.size() <= word.size() ||
                (text[word.size()] != ' ' && text[word.size()] != '\t'))
                continue;
            archive.*setting.setting = trimmedLine(text.c_str() + word.size());
        }
    }
    if (!archive.downloads.empty()) archive.downloads = withHomeDirectory(archive.downloads);
}

} // namespace

ArchiveSettings archiveSettingsOfTheUser() {
    ArchiveSettings archive;
    DosFile* file = openHostFile(userConfigurationPath(), "rt");
    if (file == nullptr) return archive;
    char skipped[CONFIG_FIELD_SIZE];
    for (int line = 1; line <= 4; ++line) readField(skipped, file, line);
    bool exec = false;
    readSettingLines(file, exec, archive);
    closeFile(file);
    return archive;
}

void readConfiguration(Setup& setup) {
    Config& config = setup.config;
    config = Config{};
    setup.configurationFileFound = false;
    setup.archive = ArchiveSettings{};
    setup.userConfigurationRead = false;
    bool userPlace = false;
    DosFile* file = openConfigurationFile(userPlace);
    if (file == nullptr) {
        const char* start = setup.startupDirectory.c_str();
        copyField(config.listingDirectory, start);
        copyField(config.doom1Directory, start);
        copyField(config.doom2Directory, start);
        return;
    }
    setup.configurationFileFound = true;
    setup.userConfigurationRead = userPlace;
    readField(config.listingDirectory, file, 1);
    readField(config.doom1Directory, file, 2);
    readField(config.doom2Directory, file, 3);
    readField(config.extraParameters, file, 4);
    // Only the user's own file may say that the game takes Kerdal's place:
    // one a download planted in the start directory changes no behaviour.
    // Nor may it say where the archive is, or where its downloads go.
    if (userPlace) {
        bool exec = false;
        readSettingLines(file, exec, setup.archive);
        if (exec) setup.startsByReplacing = true;
    }
    closeFile(file);
    for (char* directory : {config.listingDirectory, config.doom1Directory, config.doom2Directory})
        expandHomeDirectory(directory);
}
