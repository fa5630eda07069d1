/*
 * Finds a WAD's title, author and engine in its companion text. The entry points for a DOS name
 * and for a host path both go through textTitleOfFile, which reads the head of the file and passes
 * it to textTitleOf. That walks the lines and tries the keys on each, and a matching value is
 * turned into UTF-8 before it is kept.
 */
#include "analysis/text_title.h"

#include "analysis/text_lines.h"
#include "platform/text/cp437.h"
#include "platform/dos/dos.h"

namespace {

// The template stands at the head of the file.
constexpr size_t TITLE_SEARCH_BYTES = 64 * 1024;

bool isValidUtf8(std::string_view text) {
    char32_t character = 0;
    for (size_t at = 0, length = 0; at < text.size(); at += length)
        if (utf8CharacterAt(text.substr(at), character, length) != Utf8Result::Character) return false;
    return true;
}

// The value is judged as a whole: one byte sequence that is not UTF-8 makes every byte of it a
// code page 437 character.
std::string asUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string utf8;
    for (char byte : text) utf8 += utf8Of(cp437ToUnicode(static_cast<uint8_t>(byte)));
    return utf8;
}

// The keys under which a text names the engine it needs.
constexpr std::string_view ENGINE_KEYS[] = {"Advanced engine needed", "Source port", "Port", "Engine", "Compatibility"};

// The text of a line `Key <blanks> : text`, or false.
bool rawTemplateValue(std::string_view line, std::string_view key, std::string_view& value) {
    line = withoutLeadingBlanks(line);
    if (!startsWithLetters(line, key)) return false;
    std::string_view rest = withoutLeadingBlanks(line.substr(key.size()));
    // Only blanks may stand between key and colon, so "Title screen : x" is no Title, while "
    // Title  : x " gives "x".
    if (rest.empty() || rest[0] != ':') return false;
    value = withoutBlanks(rest.substr(1));
    // An empty value counts as no match, which lets a later line with the same key supply it.
    return !value.empty();
}

bool templateValue(std::string_view line, std::string_view key, std::string& value) {
    std::string_view raw;
    if (!rawTemplateValue(line, key, raw)) return false;
    value = asUtf8(raw);
    return true;
}

bool engineValue(std::string_view line, std::string& value) {
    for (std::string_view key : ENGINE_KEYS)
        if (templateValue(line, key, value)) return true;
    return false;
}

TextTitle textTitleOfFile(const std::string& textName, bool hostPath) {
    if (textName.empty()) return {};
    DosFile* file = hostPath ? openHostFile(textName, "rb") : openFile(textName.c_str(), "rb");
    if (file == nullptr) return {};
    std::string text(TITLE_SEARCH_BYTES, '\0');
    // Cuts the zero filling down to what was read; a failed seek leaves an empty text and so an
    // empty result.
    text.resize(seekFile(file, 0) == 0 ? readRecords(text.data(), 1, text.size(), file) : 0);
    closeFile(file);
    return textTitleOf(text);
}

} // namespace

TextTitle textTitleOf(std::string_view text) {
    TextTitle found;
    std::string_view line;
    for (size_t at = 0;
         nextTextLine(text, at, line) && (found.title.empty() || found.author.empty() || found.engine.empty());) {
        // A field that is still empty means not yet found, so a later Title line cannot replace
        // the first.
        if (found.title.empty() && templateValue(line, "Title", found.title)) continue;
        if (found.author.empty() && templateValue(line, "Author", found.author)) continue;
        if (found.engine.empty()) engineValue(line, found.engine);
    }
    return found;
}

TextTitle readTextTitle(const std::string& wadFileName) {
    std::string lookedFor;
    return textTitleOfFile(companionTextFile(wadFileName, lookedFor), false);
}

TextTitle readTextTitleOfHostFile(const std::string& wadHostPath) {
    return textTitleOfFile(companionTextOfHostFile(wadHostPath), true);
}
