#include "launcher/extra_words.h"

std::vector<std::string> splitExtraWords(const char* extraParameters) {
    std::vector<std::string> slots(MAX_EXTRA_WORDS);
    size_t current = 0;
    for (size_t i = 0; extraParameters[i] != '\0'; ++i) {
        char character = extraParameters[i];
        if (character == ' ') {
            // Only the first blank after a word moves on to the next slot.
            if (i > 0 && extraParameters[i - 1] != ' ') ++current;
            continue;
        }
        if (current >= slots.size()) slots.resize(current + 1);
        slots[current] += character;
    }
    return slots;
}
