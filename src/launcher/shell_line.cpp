// The command for the shell that starts what Enter would start.
#include "launcher/launch_plan.h"

#include "platform/host/shell_quote.h"
#include "platform/text/escaped_text.h"

std::string shellLineOf(const Result<LaunchPlan>& plan, const std::string& startDirectory) {
    if (!plan.ok()) return "# " + escapedForTerminal(plan.failure);
    const HostCommand& command = plan->command;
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
