// KERDAL.CFG: four lines, the listing directory, the DOOM and DOOM 2
// directories and the extra words of the game's command line.
#include "shell/config.h"

#include "platform/dos/dos.h"
#include "platform/host/host_places.h"
#include "state/config_state.h"

#include <cstring>

namespace {

constexpr char CONFIG_FILE_NAME[] = "KERDAL.CFG";

void copyField(char* field, const char* text) {
    std::strncpy(field, text == nullptr ? "" : text, CONFIG_FIELD_SIZE - 1);
    field[CONFIG_FIELD_SIZE - 1] = '\0';
}

void removeLineEnd(char* field) {
    size_t length = std::strlen(field);
    if (length > 0 && field[length - 1] == '\n') field[length - 1] = '\0';
}

void readField(char* field, DosFile* file) {
    if (readLine(field, static_cast<int>(CONFIG_FIELD_SIZE), file) == nullptr) field[0] = '\0';
    removeLineEnd(field);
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

} // namespace

void readConfiguration() {
    config = Config{};
    configurationFileFound = false;
    userConfigurationRead = false;
    bool userPlace = false;
    DosFile* file = openConfigurationFile(userPlace);
    if (file == nullptr) {
        copyField(config.listingDirectory, startupDirectory);
        copyField(config.doom1Directory, startupDirectory);
        copyField(config.doom2Directory, startupDirectory);
        return;
    }
    configurationFileFound = true;
    userConfigurationRead = userPlace;
    readField(config.listingDirectory, file);
    readField(config.doom1Directory, file);
    readField(config.doom2Directory, file);
    readField(config.extraParameters, file);
    closeFile(file);
    for (char* directory : {config.listingDirectory, config.doom1Directory, config.doom2Directory})
        expandHomeDirectory(directory);
}
