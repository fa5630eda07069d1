#include "platform/text/escaped_text.h"
#include "platform/host/program_start.h"

namespace {

constexpr char SAFE_PUNCTUATION[] = "@%+=:,./_-";

bool needsNoQuotes(const std::string& word) {
    if (word.empty()) return false;
    for (unsigned char c : word) {
        bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && std::string_view(SAFE_PUNCTUATION).find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

std::string shellQuoted(const std::string& word) {
    if (needsNoQuotes(word)) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string shellLineOf(const ProgramPlan& plan, const std::string& startDirectory) {
    if (!plan.ready) return "# " + escapedForTerminal(plan.failure);
    const HostCommand& command = plan.command;
    std::vector<std::string> words;
    for (const auto& [name, value] : command.environment) words.push_back(name + "=" + value);
    words.insert(words.end(), command.arguments.begin(), command.arguments.end());
    // A name that would carry control characters to the terminal is not printed for pasting.
    bool safe = isSafeForTerminal(command.workingDirectory);
    for (const std::string& word : words) safe = safe && isSafeForTerminal(word);
    if (!safe) return "# the command holds a name with control characters; start it with Enter";
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += shellQuoted(word);
    }
    if (command.workingDirectory != startDirectory) line = "cd " + shellQuoted(command.workingDirectory) + " && " + line;
    return line;
}
