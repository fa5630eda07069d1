/*
 * Runs the archive's search and download as single commands that end with an exit status. Both
 * build a service from the user's settings, ask the API first and fall back on the mirrors when it
 * refuses: a search reads their listing, a download takes the name as it was typed. Hits go to
 * standard output, messages and progress to standard error, so a script can read the hits alone. A
 * failure gives status 1.
 */
#include "idgames/idgames_commands.h"

#include "idgames/idgames_api.h"
#include "platform/host/host_programs.h"
#include "platform/text/escaped_text.h"
#include "report/wad_report.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr double KILO = 1024.0;

// The dash for an empty text keeps the number of fields in a line the same.
std::string shown(const std::string& text) { return text.empty() ? "-" : escapedForTerminal(text); }

std::string jsonOf(const IdgamesFile& file) {
    char rating[16];
    std::snprintf(rating, sizeof(rating), "%.2f", file.rating);
    return "{\"id\":" + std::to_string(file.id) + ",\"title\":" + jsonString(file.title) + ",\"dir\":" + jsonString(file.dir) +
           ",\"filename\":" + jsonString(file.filename) + ",\"size\":" + std::to_string(file.size) +
           ",\"date\":" + jsonString(file.date) + ",\"author\":" + jsonString(file.author) + ",\"rating\":" + rating +
           ",\"votes\":" + std::to_string(file.votes) + "}";
}

std::string lineOf(const IdgamesFile& file) {
    return escapedForTerminal(file.dir + file.filename) + "  " + shown(file.title) + "  " + shown(file.author) + "  " +
           shown(file.date) + "  " + sizeText(file.size) + "  " + ratingText(file);
}

void say(const std::string& text) { std::fprintf(stderr, "kerdal: %s\n", escapedForTerminal(text).c_str()); }

} // namespace

std::string sizeText(uint64_t bytes) {
    char text[32];
    double value = static_cast<double>(bytes);
    // The bounds are tested before rounding, so 1048575 bytes, one short of a megabyte, shows as
    // "1024 KB".
    if (bytes < 1024) std::snprintf(text, sizeof(text), "%llu B", static_cast<unsigned long long>(bytes));
    else if (value < KILO * KILO) std::snprintf(text, sizeof(text), "%.0f KB", value / KILO);
    else if (value < KILO * KILO * KILO) std::snprintf(text, sizeof(text), "%.1f MB", value / KILO / KILO);
    else std::snprintf(text, sizeof(text), "%.1f GB", value / KILO / KILO / KILO);
    return text;
}

std::string transferText(uint64_t done, uint64_t total, double seconds) {
    // No time passed gives a rate of 0 rather than a division by zero. With 1048576 of 3145728
    // bytes after 2 seconds the rate is 524288, and the text "1.0 MB of 3.0 MB, 512 KB/s, 4 s
    // left".
    double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string text = sizeText(done) + (total > 0 ? " of " + sizeText(total) : std::string()) + ", " +
                       sizeText(static_cast<uint64_t>(rate)) + "/s";
    // The subtraction is unsigned, so it must wait for total > done; an unknown total of 0 fails
    // that test too.
    if (total > done && rate > 0) text += ", " + std::to_string(static_cast<long long>((total - done) / rate)) + " s left";
    return text;
}

int runIdgamesSearch(const std::string& typed, bool json, const ArchiveSettings& user) {
    IdgamesService service = idgamesService(user);
    IdgamesAnswer answer = searchIdgames(service, typed);
    if (answer.refused) {
        say(answer.failure + "; the mirrors' listing is searched instead");
        answer = searchIdgamesListing(service, typed);
    }
    if (answer.files.empty()) {
        say(answer.failure);
        return 1;
    }
    for (const IdgamesFile& file : answer.files) std::puts((json ? jsonOf(file) : lineOf(file)).c_str());
    return 0;
}

int runIdgamesGet(const std::string& dirAndName, bool json, const ArchiveSettings& user) {
    IdgamesService service = idgamesService(user);
    IdgamesAnswer answer = getIdgamesFile(service, dirAndName);
    IdgamesFile file;
    if (!answer.files.empty()) {
        file = answer.files.front();
    } else {
        // Without the API's word the file is still fetched, its size unknown.
        size_t slash = dirAndName.rfind('/');
        // The slash stays with the directory: "levels/doom2/a.zip" gives "levels/doom2/" and
        // "a.zip", which joined again make the path.
        file.dir = slash == std::string::npos ? "" : dirAndName.substr(0, slash + 1);
        file.filename = slash == std::string::npos ? dirAndName : dirAndName.substr(slash + 1);
        // The typed name goes on to the mirrors only when the API refused and the name passes
        // isArchiveName; any other failure ends the command.
        if (!isArchiveName(file.dir, file.filename) || !answer.refused) {
            say(answer.failure);
            return 1;
        }
        say(answer.failure + "; fetching it from the mirrors all the same");
    }
    bool onTerminal = errorOutputIsTerminal();
    IdgamesDownload download = downloadIdgamesFile(service, file, [&](const TransferProgress& progress) {
        // Each report overwrites the one before on a single line. Redirected output gets none,
        // which keeps control codes out of a log.
        if (onTerminal)
            std::fprintf(stderr, "\r\033[K%s", transferText(progress.done, progress.total, progress.seconds).c_str());
        return true;
    });
    if (onTerminal) std::fprintf(stderr, "\r\033[K");
    if (!download.failure.empty()) {
        say(download.failure);
        return 1;
    }
    if (json) return printJsonReportAsItGoes({download.path});
    return printReport(reportOn({download.path}), false, false);
}
