// The least work a report of one large WAD can do: its header, its
// directory and the THINGS, LINEDEFS and SECTORS of each level, each read
// once with one read; a line of their sizes written.
//
//   level_lumps_floor FILE
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int descriptor = open(argv[1], O_RDONLY);
    uint32_t header[3] = {};
    if (descriptor < 0 || pread(descriptor, header, sizeof header, 0) != sizeof header) return 1;
    std::vector<char> directory(static_cast<size_t>(header[1]) * 16);
    if (pread(descriptor, directory.data(), directory.size(), header[2]) != static_cast<ssize_t>(directory.size())) return 1;
    std::vector<char> bytes;
    uint64_t read = 0;
    for (size_t entry = 0; entry < header[1]; ++entry) {
        const char* name = &directory[entry * 16 + 8];
        if (std::strncmp(name, "THINGS", 8) != 0 && std::strncmp(name, "LINEDEFS", 8) != 0 &&
            std::strncmp(name, "SECTORS", 8) != 0)
            continue;
        uint32_t position, size;
        std::memcpy(&position, &directory[entry * 16], 4);
        std::memcpy(&size, &directory[entry * 16 + 4], 4);
        bytes.resize(size);
        ssize_t got = pread(descriptor, bytes.data(), size, position);
        if (got > 0) read += static_cast<uint64_t>(got);
    }
    close(descriptor);
    std::printf("%s %llu bytes of level lumps\n", argv[1], static_cast<unsigned long long>(read));
    return 0;
}
