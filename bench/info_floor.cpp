// The least work a report of a directory of WADs can do: for each file
// its header, its directory and every THINGS lump read once, and the
// thing blocks of every TEXTMAP found; one line written per file.
//
//   info_floor DIRECTORY
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

uint32_t littleLong(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// The thing blocks of a TEXTMAP: each brace found with memchr, the word
// before it compared with "thing". Any reader of a map's things passes
// over its text at least so.
size_t countThingBlocks(const std::vector<char>& text) {
    size_t things = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* at = begin; at < end;) {
        const void* found = std::memchr(at, '{', static_cast<size_t>(end - at));
        if (found == nullptr) break;
        const char* brace = static_cast<const char*>(found);
        const char* word = brace;
        while (word > begin && (word[-1] == ' ' || word[-1] == '\n' || word[-1] == '\r' || word[-1] == '\t')) --word;
        if (word - begin >= 5 && std::memcmp(word - 5, "thing", 5) == 0) ++things;
        at = brace + 1;
    }
    return things;
}

void reportFile(const std::string& path) {
    int file = open(path.c_str(), O_RDONLY);
    if (file < 0) return;
    uint8_t header[12];
    size_t things = 0, tokens = 0;
    if (pread(file, header, 12, 0) == 12) {
        uint32_t count = littleLong(header + 4), offset = littleLong(header + 8);
        std::vector<uint8_t> directory(std::min<uint32_t>(count, 65536) * 16u);
        ssize_t got = pread(file, directory.data(), directory.size(), offset);
        for (size_t i = 0; got > 0 && (i + 1) * 16 <= static_cast<size_t>(got); ++i) {
            const uint8_t* entry = &directory[i * 16];
            bool isThings = std::memcmp(entry + 8, "THINGS\0", 7) == 0;
            bool isTextmap = std::memcmp(entry + 8, "TEXTMAP", 7) == 0;
            if (!isThings && !isTextmap) continue;
            std::vector<char> lump(std::min<uint32_t>(littleLong(entry + 4), 8u << 20));
            ssize_t read = pread(file, lump.data(), lump.size(), littleLong(entry));
            lump.resize(read > 0 ? static_cast<size_t>(read) : 0);
            if (isThings) things += lump.size() / 10;
            else tokens += countThingBlocks(lump);
        }
    }
    close(file);
    std::printf("{\"path\":\"%s\",\"things\":%zu,\"tokens\":%zu}\n", path.c_str(), things, tokens);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    DIR* directory = opendir(argv[1]);
    if (directory == nullptr) return 1;
    while (const dirent* entry = readdir(directory))
        if (entry->d_name[0] != '.') reportFile(std::string(argv[1]) + "/" + entry->d_name);
    closedir(directory);
    return 0;
}
