// Names put in the order of their bytes, as DOS lists a directory.
#include "platform/dos/bytewise_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The first 16 bytes of a name as two big-endian numbers, zero past its
// end: numbers that differ order the names as their bytes do.
constexpr size_t SORT_KEY_BYTES = 16;

struct SortKey {
    uint64_t high;
    uint64_t low;
    size_t index;
};

uint64_t bigEndianLoad(const char* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
}

// The key of a name: from 8 bytes on, two loads (the second one ending at
// the name's end and shifted up); shorter names byte by byte.
SortKey sortKeyOf(const std::string& name, size_t index) {
    size_t size = name.size();
    if (size >= SORT_KEY_BYTES) return {bigEndianLoad(name.data()), bigEndianLoad(name.data() + 8), index};
    if (size > 8) return {bigEndianLoad(name.data()), bigEndianLoad(name.data() + size - 8) << (8 * (SORT_KEY_BYTES - size)), index};
    uint64_t high = 0;
    for (size_t i = 0; i < 8; ++i) high = high << 8 | (i < size ? static_cast<unsigned char>(name[i]) : 0);
    return {high, 0, index};
}

// Names in bytewise order, equal names in the order of their indexes.
struct BytewiseLess {
    const std::vector<std::string>& names;
    bool operator()(const SortKey& a, const SortKey& b) const {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        // The first 16 bytes agree: a name that ends there is a prefix of the other.
        const std::string& first = names[a.index];
        const std::string& second = names[b.index];
        int order = first.size() <= SORT_KEY_BYTES || second.size() <= SORT_KEY_BYTES
                        ? (first.size() < second.size() ? -1 : first.size() > second.size() ? 1 : 0)
                        : first.compare(SORT_KEY_BYTES, std::string::npos, second, SORT_KEY_BYTES, std::string::npos);
        return order != 0 ? order < 0 : a.index < b.index;
    }
};

// Below this many names a comparison sort is quicker than the passes.
constexpr size_t FEWEST_NAMES_BY_DIGITS = 512;
// From this many names on, a pass sorts by two bytes at once: half the
// passes, over counts that still fit the cache.
constexpr size_t FEWEST_NAMES_BY_TWO_BYTES = 1u << 16;

// One stable counting pass over the keys by the digit of the half at the
// shift, of BITS bits.
template <bool HIGH, unsigned BITS>
void passByDigit(std::vector<SortKey>& keys, std::vector<SortKey>& sorted, std::vector<uint32_t>& start, unsigned shift) {
    constexpr uint64_t MASK = (uint64_t{1} << BITS) - 1;
    std::fill(start.begin(), start.end(), 0);
    for (const SortKey& key : keys) ++start[((HIGH ? key.high : key.low) >> shift) & MASK];
    uint32_t next = 0;
    for (uint32_t& slot : start) next += std::exchange(slot, next);
    for (const SortKey& key : keys) sorted[start[((HIGH ? key.high : key.low) >> shift) & MASK]++] = key;
    keys.swap(sorted);
}

// Sorts the keys by their 16 bytes, last digit first, one stable pass for
// each digit of BITS bits in which the keys differ; keys equal in all 16
// bytes stay in index order.
template <unsigned BITS>
void sortByKeyDigits(std::vector<SortKey>& keys) {
    uint64_t highDiffers = 0, lowDiffers = 0;
    for (const SortKey& key : keys) {
        highDiffers |= key.high ^ keys.front().high;
        lowDiffers |= key.low ^ keys.front().low;
    }
    constexpr unsigned DIGITS_PER_HALF = 64 / BITS;
    constexpr uint64_t MASK = (uint64_t{1} << BITS) - 1;
    std::vector<SortKey> sorted(keys.size());
    std::vector<uint32_t> start(size_t{1} << BITS);
    for (unsigned digit = 2 * DIGITS_PER_HALF; digit-- > 0;) {
        bool high = digit < DIGITS_PER_HALF;
        unsigned shift = 64 - BITS * (digit % DIGITS_PER_HALF + 1);
        if ((((high ? highDiffers : lowDiffers) >> shift) & MASK) == 0) continue; // all alike
        if (high) passByDigit<true, BITS>(keys, sorted, start, shift);
        else passByDigit<false, BITS>(keys, sorted, start, shift);
    }
}

} // namespace

// Without moving a string: 100,000 names sort in a few milliseconds.
std::vector<size_t> bytewiseOrder(const std::vector<std::string>& names) {
    std::vector<SortKey> keys(names.size());
    for (size_t i = 0; i < names.size(); ++i) keys[i] = sortKeyOf(names[i], i);
    BytewiseLess less{names};
    if (keys.size() < FEWEST_NAMES_BY_DIGITS) {
        std::sort(keys.begin(), keys.end(), less);
    } else {
        if (keys.size() < FEWEST_NAMES_BY_TWO_BYTES) sortByKeyDigits<8>(keys);
        else sortByKeyDigits<16>(keys);
        // Names alike in their first 16 bytes are put in order by the rest.
        for (auto run = keys.begin(); run != keys.end();) {
            auto end = std::find_if(run, keys.end(), [&](const SortKey& key) { return key.high != run->high || key.low != run->low; });
            if (end - run > 1) std::sort(run, end, less);
            run = end;
        }
    }
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
    return order;
}
