// The DOS names of a directory's host names: 8.3 names as they are,
// aliases NAME~N.EXT for the rest, numbered in bytewise order.
#include "platform/dos/dos_aliases.h"

#include "platform/dos/bytewise_order.h"
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr unsigned LAST_ALIAS_NUMBER = 999999;

// The aliases taken so far, by family: the text around the number that
// follows the last "~". Within a family a taken number points on towards
// the next one that may be free, so that the next free number is found at
// once however many names share a prefix.
// The numbers are held in one open table (no allocation per number);
// numbers run from 1, so 0 marks a free slot.
struct TakenNumbers {
    struct Slot {
        unsigned number = 0;
        unsigned next = 0;
    };
    std::vector<Slot> slots; // a power of two of them
    unsigned shift = 0;      // 32 less the bits of a slot's index
    size_t count = 0;

    size_t slotFor(unsigned number) const {
        // Fibonacci hashing: numbers in a row spread over the whole table.
        size_t mask = slots.size() - 1;
        size_t slot = static_cast<uint32_t>(number * 2654435769u) >> shift;
        while (slots[slot].number != 0 && slots[slot].number != number) slot = (slot + 1) & mask;
        return slot;
    }
    unsigned* find(unsigned number) {
        if (slots.empty()) return nullptr;
        Slot& slot = slots[slotFor(number)];
        return slot.number == number ? &slot.next : nullptr;
    }
    // Adds the number unless it is there already.
    void emplace(unsigned number, unsigned next) {
        if ((count + 1) * 2 > slots.size()) grow();
        Slot& slot = slots[slotFor(number)];
        if (slot.number == number) return;
        slot = {number, next};
        ++count;
    }
    void grow() {
        constexpr unsigned FIRST_SLOT_BITS = 4;
        shift = slots.empty() ? 32 - FIRST_SLOT_BITS : shift - 1;
        std::vector<Slot> old(size_t{1} << (32 - shift));
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.number != 0) slots[slotFor(slot.number)] = slot;
    }
};
using AliasFamilies = std::unordered_map<std::string, TakenNumbers>;

constexpr unsigned DECIMAL_BASE = 10;

// The family and number of a name of the form PREFIX~NUMBER[.EXT], the
// number written as an alias writes it (no leading zero); false otherwise.
bool splitAlias(std::string_view name, std::string& family, unsigned& number) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos || tilde + 1 == base.size() || base[tilde + 1] == '0') return false;
    number = 0;
    for (char c : base.substr(tilde + 1)) {
        if (c < '0' || c > '9') return false;
        number = number * DECIMAL_BASE + static_cast<unsigned>(c - '0');
    }
    family = std::string(base.substr(0, tilde + 1)) + std::string(dot == std::string_view::npos ? "" : name.substr(dot));
    return true;
}

void markAliasTaken(AliasFamilies& families, std::string_view name) {
    std::string family;
    unsigned number = 0;
    if (splitAlias(name, family, number)) families[family].emplace(number, number + 1);
}

unsigned firstFreeNumber(TakenNumbers& taken, unsigned number) {
    unsigned free = number;
    for (unsigned* next = taken.find(free); next != nullptr; next = taken.find(free)) free = *next;
    // Every taken number passed on the way now points at the free one.
    for (unsigned* next = taken.find(number); next != nullptr && *next != free; next = taken.find(number)) {
        number = *next;
        *next = free;
    }
    return free;
}

// The largest number of each count of digits, up to the last alias number's.
constexpr unsigned LARGEST_WITH_DIGITS[] = {0, 9, 99, 999, 9999, 99999, 999999};

unsigned digitsOf(unsigned number) {
    unsigned digits = 1;
    while (digits + 1 < std::size(LARGEST_WITH_DIGITS) && number > LARGEST_WITH_DIGITS[digits]) ++digits;
    return digits;
}

size_t keptOfBase(unsigned digits) { return SHORT_BASE_LENGTH > digits + 1 ? SHORT_BASE_LENGTH - digits - 1 : 0; }

// The family of the basis's aliases with numbers of so many digits: the
// text around the number, as splitAlias gives it.
std::string aliasFamily(const AliasBasis& basis, unsigned digits) {
    std::string family(basis.baseText().substr(0, keptOfBase(digits)));
    family += '~';
    if (basis.extensionLength > 0) {
        family += '.';
        family += basis.extensionText();
    }
    return family;
}

// The family last looked up for each count of digits, kept: names in
// bytewise order share their families with the name before them, mostly,
// and a new basis goes through the counts of digits from one up.
struct LastFamily {
    AliasBasis basis; // the base cut to what the family keeps of it
    TakenNumbers* taken = nullptr;
};
using LastFamilies = std::array<LastFamily, std::size(LARGEST_WITH_DIGITS)>;

AliasBasis familyBasis(const AliasBasis& basis, unsigned digits) {
    AliasBasis cut = basis;
    cut.baseLength = static_cast<uint8_t>(std::min<size_t>(basis.baseLength, keptOfBase(digits)));
    for (size_t i = 0; i < SHORT_BASE_LENGTH; ++i) // a fixed count: no call to clear a few bytes
        if (i >= cut.baseLength) cut.base[i] = '\0';
    return cut;
}

TakenNumbers& familyOf(AliasFamilies& families, LastFamilies& lastFamilies, const AliasBasis& basis, unsigned digits) {
    AliasBasis cut = familyBasis(basis, digits);
    LastFamily& last = lastFamilies[digits];
    if (last.taken != nullptr && last.basis == cut) return *last.taken;
    last = {cut, &families[aliasFamily(basis, digits)]};
    return *last.taken;
}

// The alias with the lowest number above the basis's last one that no
// name holds yet; the numbers of one length share a family. Past the
// last number the last alias is given again.
std::string takeNextAlias(AliasFamilies& families, LastFamilies& last, const AliasBasis& basis, unsigned& number) {
    while (number < LAST_ALIAS_NUMBER) {
        unsigned candidate = number + 1;
        unsigned digits = digitsOf(candidate);
        TakenNumbers& taken = familyOf(families, last, basis, digits);
        unsigned free = firstFreeNumber(taken, candidate);
        unsigned lastOfLength = std::min(LARGEST_WITH_DIGITS[digits], LAST_ALIAS_NUMBER);
        if (free <= lastOfLength) {
            number = free;
            taken.emplace(free, free + 1);
            return makeAlias(basis, free);
        }
        number = lastOfLength;
    }
    number = LAST_ALIAS_NUMBER;
    return makeAlias(basis, LAST_ALIAS_NUMBER);
}

} // namespace

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames) { return assignDosNamesBeside(hostNames, {}); }

std::vector<std::string> assignDosNamesBeside(const std::vector<std::string>& hostNames, const std::vector<std::string>& takenNames) {
    std::vector<size_t> order = bytewiseOrder(hostNames);

    std::vector<std::string> dosNames(hostNames.size());
    std::vector<bool> validShortName(hostNames.size());
    for (size_t index = 0; index < hostNames.size(); ++index) validShortName[index] = isValidShortName(hostNames[index]);
    std::unordered_set<std::string> taken(takenNames.begin(), takenNames.end());
    AliasFamilies families;
    for (const std::string& name : takenNames) markAliasTaken(families, name);
    // Names that are already upper-case 8.3 names keep them first, so that
    // of DOOM.WAD and doom.wad it is the alias that goes to the lower-case one.
    // A directory holds each host name once, so they are told apart from
    // one another without a set: in bytewise order they are sorted, and a
    // later name looks them up by halves. The names are read in the order
    // they come wherever the order does not matter: read in bytewise order,
    // each is a miss of the processor's cache in a large directory.
    std::vector<bool> keptAsItIs(hostNames.size());
    for (size_t index = 0; index < hostNames.size(); ++index) {
        const std::string& name = hostNames[index];
        if (!validShortName[index] || !isUpperCaseAscii(name) || taken.count(name) != 0) continue;
        keptAsItIs[index] = true;
        dosNames[index] = name;
        markAliasTaken(families, name);
    }
    std::vector<size_t> keptAsTheyAre;
    for (size_t index : order)
        if (keptAsItIs[index]) keptAsTheyAre.push_back(index);
    auto keptAlready = [&](const std::string& upper) {
        auto at = std::lower_bound(keptAsTheyAre.begin(), keptAsTheyAre.end(), upper,
                                   [&](size_t kept, const std::string& name) { return hostNames[kept] < name; });
        return at != keptAsTheyAre.end() && hostNames[*at] == upper;
    };
    std::vector<size_t> needAlias;
    for (size_t index : order) {
        if (keptAsItIs[index]) continue;
        const std::string& name = hostNames[index];
        if (!validShortName[index]) {
            needAlias.push_back(index);
            continue;
        }
        std::string upper = upperCaseAscii(name);
        if (!keptAlready(upper) && taken.insert(upper).second) {
            markAliasTaken(families, upper);
            dosNames[index] = std::move(upper);
        } else {
            needAlias.push_back(index);
        }
    }
    std::unordered_map<std::string, unsigned> nextNumber;
    LastFamilies lastFamilies;
    AliasBasis lastBasis;
    unsigned* lastNumber = nullptr;
    for (size_t place = 0; place < needAlias.size(); ++place) {
        readNameAhead(hostNames, needAlias, place);
        readNameAhead(dosNames, needAlias, place);
        size_t index = needAlias[place];
        AliasBasis basis = aliasBasis(hostNames[index]);
        if (lastNumber == nullptr || basis != lastBasis) {
            std::string key(basis.baseText());
            key += '.';
            key += basis.extensionText();
            lastNumber = &nextNumber[key];
            lastBasis = basis;
        }
        dosNames[index] = takeNextAlias(families, lastFamilies, basis, *lastNumber);
    }
    return dosNames;
}
