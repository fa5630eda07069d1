// Writes a PWAD holding every lump of a WAD, in order, as many times over
// as asked, with one directory: a large file of real levels.
//
//   repeated_wad IN TIMES OUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> wad((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int times = std::atoi(argv[2]);
    uint32_t count, offset;
    // atoi gives 0 for text that is no number, so such a TIMES is refused here too.
    if (wad.size() < 12 || times < 1) return 1;
    std::memcpy(&count, &wad[4], 4);
    std::memcpy(&offset, &wad[8], 4);
    // The offset is tested first, or the subtraction would wrap round. Dividing the space left by
    // 16, instead of multiplying the count, avoids an overflow.
    if (offset > wad.size() || count > (wad.size() - offset) / 16) return 1;
    // Room for the header is kept from the start, so out.size() is at each moment the file offset
    // of the next lump. The header is filled in last, when the totals are known.
    std::vector<char> out(12);
    std::vector<char> directory;
    for (int copy = 0; copy < times; ++copy)
        for (uint32_t entry = 0; entry < count; ++entry) {
            const char* source = &wad[offset + entry * 16];
            uint32_t position, size;
            std::memcpy(&position, source, 4);
            std::memcpy(&size, source + 4, 4);
            if (position > wad.size() || size > wad.size() - position) size = 0;
            uint32_t placed = static_cast<uint32_t>(out.size());
            out.insert(out.end(), wad.begin() + position, wad.begin() + position + size);
            directory.insert(directory.end(), reinterpret_cast<char*>(&placed), reinterpret_cast<char*>(&placed) + 4);
            // Of the old entry only the position is replaced; the twelve bytes of size and name
            // follow it.
            directory.insert(directory.end(), source + 4, source + 16);
        }
    // The directory's offset is taken before the directory is appended. Three lumps written 4
    // times give 12 entries.
    uint32_t entries = count * static_cast<uint32_t>(times), directoryAt = static_cast<uint32_t>(out.size());
    std::memcpy(&out[0], "PWAD", 4);
    std::memcpy(&out[4], &entries, 4);
    std::memcpy(&out[8], &directoryAt, 4);
    out.insert(out.end(), directory.begin(), directory.end());
    std::ofstream(argv[3], std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return 0;
}
