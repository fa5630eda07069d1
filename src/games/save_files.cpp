#include "games/save_files.h"

#include "platform/text/ascii_case.h"

#include <cstdio>

namespace {

constexpr char VANILLA_VERSION[] = "version 109"; // the only one the vanilla ports read
constexpr char WOOF_VERSION[] = "Woof ";
constexpr int MOST_SLOT = 99;
constexpr int HIGHEST_SKILL = 5;
constexpr size_t WOOF_CHECKSUM_BYTES = 8;
// dsda-doom's description is followed by a four-byte version and an
// eight-byte checksum, then the paths of the game's WADs.
constexpr size_t DSDA_WADS_AT = SAVE_DESCRIPTION_BYTES + 4 + 8;
constexpr size_t DSDA_WADS_NAMED = 8;

std::string textUpToNul(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

// Where the skill, episode and map stand after the version: right after it
// in a vanilla save; after two bytes of demo version in Woof's.
size_t levelFieldsAt(SaveFormat format) {
    return SAVE_DESCRIPTION_BYTES + SAVE_VERSION_BYTES + (format == SaveFormat::Woof ? 2 : 0);
}

std::string levelName(int episode, int map, bool doom1) {
    char name[16];
    if (doom1) {
        if (episode < 1 || episode > 9 || map < 1 || map > 9) return {};
        std::snprintf(name, sizeof(name), "E%dM%d", episode, map);
    } else {
        // DOOM 2 keeps episode 1 for every level.
        if (episode != 1 || map < 1 || map > 99) return {};
        std::snprintf(name, sizeof(name), "MAP%02d", map);
    }
    return name;
}

} // namespace

const SaveName* saveNameOf(const std::string& fileName, int& slot) {
    std::string lower = lowerCaseAscii(fileName);
    slot = -1;
    for (const SaveName& name : SAVE_NAMES) {
        std::string prefix = name.prefix;
        std::string extension = name.extension;
        if (lower.size() <= prefix.size() + extension.size() ||
            lower.compare(lower.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        if (prefix.empty()) return &name;
        if (lower.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = lower.substr(prefix.size(), lower.size() - prefix.size() - extension.size());
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        int number = std::stoi(digits);
        if (number > MOST_SLOT) continue;
        slot = number;
        return &name;
    }
    return nullptr;
}

namespace {

// The file name of the first of the WAD paths a save lists from that
// offset, one a line: its IWAD.
std::string firstWadNamed(std::string_view bytes, size_t at) {
    if (bytes.size() <= at) return {};
    std::string list = textUpToNul(bytes.substr(at));
    std::string first = list.substr(0, list.find('\n'));
    return first.find('/') == std::string::npos ? std::string() : first.substr(first.rfind('/') + 1);
}

// dsda-doom's save: its description and the WADs of the game.
SaveHeader dsdaSaveHeader(std::string_view bytes) {
    SaveHeader header;
    if (bytes.size() < DSDA_WADS_AT) {
        header.problem = "it is cut short";
        return header;
    }
    header.description = textUpToNul(bytes.substr(0, SAVE_DESCRIPTION_BYTES));
    header.iwad = firstWadNamed(bytes, DSDA_WADS_AT);
    return header;
}

} // namespace

SaveHeader readSaveHeader(const SaveName& name, std::string_view bytes, bool doom1) {
    SaveHeader header;
    if (name.format == SaveFormat::Zdoom) return header;
    if (name.format == SaveFormat::Dsda) return dsdaSaveHeader(bytes);
    size_t fields = levelFieldsAt(name.format);
    if (bytes.size() < fields + 3) {
        header.problem = "it is cut short";
        return header;
    }
    header.description = textUpToNul(bytes.substr(0, SAVE_DESCRIPTION_BYTES));
    std::string version = textUpToNul(bytes.substr(SAVE_DESCRIPTION_BYTES, SAVE_VERSION_BYTES));
    const char* expected = name.format == SaveFormat::Woof ? WOOF_VERSION : VANILLA_VERSION;
    // nugget-doom writes a version of its own name; its fields stand where Woof's do.
    bool known = name.format == SaveFormat::Woof ? version.rfind(expected, 0) == 0 : version == expected;
    if (!known && std::string(name.prefix) != "nuggsav") {
        header.problem = "its version is not one its port writes";
        return header;
    }
    int skill = static_cast<unsigned char>(bytes[fields]) + 1;
    int episode = static_cast<unsigned char>(bytes[fields + 1]);
    int map = static_cast<unsigned char>(bytes[fields + 2]);
    header.skill = skill <= HIGHEST_SKILL ? skill : 0;
    header.level = levelName(episode, map, doom1);
    if (header.level.empty()) header.problem = doom1 ? "it is no save of DOOM" : "it is no save of DOOM 2";
    // Woof names the WADs of the game after an eight-byte checksum, the IWAD first.
    if (name.format == SaveFormat::Woof) header.iwad = firstWadNamed(bytes, fields + 3 + WOOF_CHECKSUM_BYTES);
    return header;
}

std::vector<std::string> loadGameWords(int slot, const std::string& path) {
    return {LOAD_GAME_OPTION, slot >= 0 ? std::to_string(slot) : path};
}

std::string dsdaSaveDirectory(const std::string& dataDirectory, const std::string& iwadPath,
                              const std::vector<std::string>& wadPaths) {
    auto stemOf = [](const std::string& path) {
        std::string name = path.substr(path.rfind('/') + 1);
        return lowerCaseAscii(name.substr(0, name.rfind('.')));
    };
    std::string directory = dataDirectory + "/dsda_doom_data/" + stemOf(iwadPath);
    size_t named = 0;
    for (const std::string& path : wadPaths) {
        if (named == DSDA_WADS_NAMED) break;
        std::string lower = lowerCaseAscii(path);
        if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".wad") != 0) continue;
        directory += "/" + stemOf(path);
        ++named;
    }
    return directory;
}
