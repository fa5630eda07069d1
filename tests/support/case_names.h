// Names for the cases of a table, so that CTest and a failure say which
// case it is: "a plain DOOM 2 level" is APlainDOOM2Level.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

inline std::string caseNameOf(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            wordStart = true;
            continue;
        }
        name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        wordStart = false;
    }
    return name.empty() ? "Empty" : name;
}

// The name generator of a table whose cases say what they are in a field.
template <auto field>
struct NamedBy {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return caseNameOf(info.param.*field);
    }
};

// The same with the case's place before it, for a table whose texts differ
// only in what a name cannot hold (case, blanks, punctuation).
template <auto field>
struct NumberedBy {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return "Case" + std::to_string(info.index) + "_" + caseNameOf(info.param.*field);
    }
};

// The words of a case, as one text to name it by.
inline std::string joinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}
