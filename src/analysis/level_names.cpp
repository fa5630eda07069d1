/*
 * Collects a title and author for each level by splitting the map lumps into tokens and merging
 * what the different sources say. One tokenizer serves two parsers: the UMAPINFO one reads whole
 * blocks, the MAPINFO one looks only at the head of a map definition. Both keep one token of
 * lookahead, and a step that meets a token it does not want leaves it for the outer loop to judge.
 * The sources are then merged in order of priority, where a later one fills only fields still
 * empty, and labels that repeat the level are cut from the names last.
 */
#include "analysis/level_names.h"

#include "analysis/dehacked_text.h"
#include "analysis/level_detection.h"
#include "analysis/text_lines.h"

#include <cstdio>
#include <cstring>

namespace {

enum class TokenKind { End, Word, String, Symbol };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

bool isSymbol(char c) { return c == '{' || c == '}' || c == '=' || c == ','; }

// Tokens of the MAPINFO family: words, quoted strings and { } = , with
// // and /* */ comments, and ; comments as Hexen's MAPINFO has them.
struct InfoTokens {
    std::string_view text;
    size_t at = 0;

    // Loops until something other than space or a comment is reached, since comments and blanks
    // can follow each other in any order.
    void skipSpace() {
        while (at < text.size()) {
            char c = text[at];
            if (isWhiteSpace(c)) {
                ++at;
            } else if (c == ';' || (c == '/' && at + 1 < text.size() && text[at + 1] == '/')) {
                while (at < text.size() && text[at] != '\n') ++at;
            } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
                size_t end = text.find("*/", at + 2);
                // A block comment that is never closed swallows the rest of the text.
                at = end == std::string_view::npos ? text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    Token next() {
        skipSpace();
        Token token;
        // At the end the default token goes back, whose kind is End, and further calls keep
        // returning it.
        if (at >= text.size()) return token;
        char c = text[at];
        if (isSymbol(c)) {
            token = {TokenKind::Symbol, std::string(1, c)};
            ++at;
        } else if (c == '"') {
            token.kind = TokenKind::String;
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the string; the backslash itself is dropped.
                if (text[at] == '\\' && at + 1 < text.size()) ++at;
                token.text += text[at];
            }
            // Steps over the closing quote. In an unclosed string this leaves `at` one past the
            // size, which is why the end is tested with >= and < rather than equality.
            ++at;
        } else {
            token.kind = TokenKind::Word;
            // At least one character is taken here, because spaces, symbols, quotes and semicolons
            // were dealt with before; the parsers' loops rely on that progress. Slashes inside a
            // word do not start a comment.
            while (at < text.size() && !isWhiteSpace(text[at]) && !isSymbol(text[at]) && text[at] != '"' &&
                   text[at] != ';')
                token.text += text[at++];
        }
        return token;
    }
};

bool isSymbolToken(const Token& token, char symbol) {
    return token.kind == TokenKind::Symbol && token.text[0] == symbol;
}

// A map's lump as MAPINFO writes it: a name, or a number for MAPnn.
std::string levelOfMapToken(const Token& token) {
    std::string level = upperCaseAscii(token.text);
    // Only an unquoted number of one or two digits is converted: 7 becomes "MAP07". The length
    // limit also keeps the result within the buffer.
    if (token.kind == TokenKind::Word && !level.empty() && level.size() <= 2 &&
        level.find_first_not_of("0123456789") == std::string::npos) {
        char name[8];
        std::snprintf(name, sizeof(name), "MAP%02d", std::stoi(level));
        level = name;
    }
    // An empty result tells the parsers to read on past the definition without storing a title.
    return isMarkerName(level) ? level : std::string();
}

// A name that begins with its own label and a colon ("MAP01: Hydroelectric
// Plant", "level 1: entryway", "C1M1: Outer Prison") without the label:
// the level column already says which level it is.
std::string withoutOwnLabel(const std::string& level, const std::string& name) {
    size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0) return name;
    std::string label = upperCaseAscii(name.substr(0, colon));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    // Any letter is accepted in front, and the numbers are not compared with the level, so "C1M1"
    // is cut from a name given to another marker.
    bool episodeMission = label.size() == 4 && label[0] >= 'A' && label[0] <= 'Z' && label[1] >= '0' && label[1] <= '9' &&
                          label[2] == 'M' && label[3] >= '0' && label[3] <= '9';
    bool ownNumber = false;
    for (const char* word : {"LEVEL ", "MAP "}) {
        size_t length = std::strlen(word);
        // One or two digits must follow the word, and they are compared as numbers: for MAP01
        // "LEVEL 1" and "LEVEL 01" both count as its own label, "LEVEL 2" does not.
        if (label.size() > length && label.size() <= length + 2 && label.compare(0, length, word) == 0 && level.size() == 5 &&
            label.find_first_not_of("0123456789", length) == std::string::npos)
            ownNumber = std::stoi(label.substr(length)) == std::stoi(level.substr(3));
    }
    if (label != level && !episodeMission && !ownNumber) return name;
    size_t rest = name.find_first_not_of(' ', colon + 1);
    // A name that is nothing but its label stays whole, so that the level does not lose its only
    // name.
    return rest == std::string::npos ? name : name.substr(rest);
}

// One `key = value, ...` of a UMAPINFO block; the token after it is left in next.
void readUmapinfoEntry(InfoTokens& tokens, Token& next, LevelTitle& title) {
    // The key is copied first, because `next` is overwritten on the following line.
    std::string key = upperCaseAscii(next.text);
    // Without an equals sign the token just read stays in `next`, and the caller decides whether
    // it begins another entry or ends the block.
    if (!isSymbolToken(next = tokens.next(), '=')) return;
    Token value = tokens.next();
    if (value.kind == TokenKind::String && key == "LEVELNAME") title.name = value.text;
    if (value.kind == TokenKind::String && key == "AUTHOR") title.author = value.text;
    // Further values of a list are read and dropped, one after each comma, so that they are not
    // taken for keys.
    for (next = tokens.next(); isSymbolToken(next, ','); next = tokens.next()) tokens.next();
}

} // namespace

std::map<std::string, LevelTitle> levelNamesOfUmapinfo(std::string_view text) {
    std::map<std::string, LevelTitle> names;
    InfoTokens tokens{text};
    for (Token token = tokens.next(); token.kind != TokenKind::End;) {
        if (token.kind != TokenKind::Word || upperCaseAscii(token.text) != "MAP") {
            token = tokens.next();
            continue;
        }
        std::string level = levelOfMapToken(tokens.next());
        // The token that stands in place of the brace is kept, as it may itself be the "map" that
        // begins the next definition.
        if (!isSymbolToken(token = tokens.next(), '{')) continue;
        LevelTitle title;
        for (token = tokens.next(); token.kind == TokenKind::Word;) readUmapinfoEntry(tokens, token, title);
        // A second block for the same level replaces the whole title, author included.
        if (!level.empty()) names[level] = title;
        if (isSymbolToken(token, '}')) token = tokens.next();
    }
    return names;
}

std::map<std::string, LevelTitle> levelNamesOfMapinfo(std::string_view text) {
    std::map<std::string, LevelTitle> names;
    InfoTokens tokens{text};
    int depth = 0;
    for (Token token = tokens.next(); token.kind != TokenKind::End;) {
        if (isSymbolToken(token, '{')) ++depth;
        // A stray closing brace is ignored; a negative depth would hide the definitions after it.
        if (isSymbolToken(token, '}') && depth > 0) --depth;
        if (depth != 0 || token.kind != TokenKind::Word || upperCaseAscii(token.text) != "MAP") {
            token = tokens.next();
            continue;
        }
        std::string level = levelOfMapToken(tokens.next());
        // This token is not consumed, so an opening brace right after the level is still counted
        // at the head of the loop.
        token = tokens.next();
        // A name that begins with $ is looked up in LANGUAGE, as `lookup` is.
        if (token.kind == TokenKind::String && !level.empty() && !token.text.empty() && token.text[0] != '$')
            names[level].name = token.text;
    }
    return names;
}

std::map<std::string, LevelTitle> findLevelNames(LumpReader& reader, std::string_view dehackedBeside) {
    std::map<std::string, LevelTitle> names;
    auto addMissing = [&](const std::map<std::string, LevelTitle>& more) {
        for (const auto& [level, title] : more) {
            LevelTitle& known = names[level];
            // Name and author are filled separately: a UMAPINFO block with only an author keeps it
            // and takes its name from a later source.
            if (known.name.empty()) known.name = title.name;
            if (known.author.empty()) known.author = title.author;
        }
    };
    auto lastText = [&](const char* name) {
        long index = lastLumpNamed(reader, name);
        return index < 0 ? std::string() : readLump(reader, lumpAt(reader, static_cast<size_t>(index)));
    };
    // The order of these calls is the priority of the sources.
    addMissing(levelNamesOfUmapinfo(lastText("UMAPINFO")));
    addMissing(levelNamesOfMapinfo(lastText("ZMAPINFO")));
    addMissing(levelNamesOfMapinfo(lastText("MAPINFO")));
    std::map<std::string, LevelTitle> strings;
    for (const auto& [level, name] : readDehacked(lastText("DEHACKED")).levelNames) strings[level].name = name;
    addMissing(strings);
    std::map<std::string, LevelTitle> beside;
    for (const auto& [level, name] : readDehacked(dehackedBeside).levelNames) beside[level].name = name;
    addMissing(beside);
    // Cutting comes after the merge, so names from all the sources get the same treatment.
    for (auto& [level, title] : names) title.name = withoutOwnLabel(level, title.name);
    return names;
}
