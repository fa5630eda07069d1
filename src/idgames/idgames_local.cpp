/*
 * Looks a local zip up in the archive and keeps the outcome in the index, and supplies the sink
 * that lets Esc end a wait. The lookup tries the index before the network, and installs a new sink
 * on the service for its one search.
 */
#include "idgames/idgames_local.h"

#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/text/ascii_case.h"
#include "platform/text/host_paths.h"

#include <cstdio>

namespace {

constexpr uint64_t KEYS_CHECKED_AFTER_MS = 300;

} // namespace

ProgressSink escapeGivesUpTheWait() {
    uint64_t started = 0; // the transfer's first word, after any pause between requests
    // The start time lives inside the sink, so each wait needs a sink of its own; one used before
    // would have its delay already spent.
    return [started](const TransferProgress&) mutable {
        if (started == 0) started = consoleMilliseconds();
        if (consoleMilliseconds() - started < KEYS_CHECKED_AFTER_MS) return true;
        while (keyWaiting()) {
            uint8_t code = readKey();
            // An extended key arrives as two codes; the second is taken here so that it cannot be
            // read as a key by itself.
            if (code == KEY_EXTENDED) readKey();
            else if (code == KEY_ESC_CODE) return false;
        }
        return true;
    };
}

std::string archiveWordsOf(IdgamesService& service, CollectionIndex& index, const std::string& zipPath) {
    FileIdentity file;
    if (service.api.empty() || !hostFileIdentity(zipPath, file)) return {};
    IndexedFile identity;
    identity.path = zipPath;
    identity.size = file.size;
    identity.modified = file.modifiedNanoseconds;
    std::string said;
    // An empty text found in the index is an answer too: the zip was looked up and matched no
    // upload.
    if (index.database && archiveWordsKept(index, identity, said)) return said;
    std::string name = hostBaseNameOf(zipPath);
    service.whileWaiting = escapeGivesUpTheWait();
    IdgamesAnswer answer = searchIdgames(service, "file:" + name);
    // Only a plain answer is kept: a refusal or a wait given up asks again next time.
    if (answer.refused || answer.failure == "stopped" || (!answer.noResults && answer.files.empty())) return {};
    for (const IdgamesFile& upload : answer.files) {
        // The search may return other files, so name (in any case) and exact size must both agree;
        // the first such upload is used.
        if (lowerCaseAscii(upload.filename) != lowerCaseAscii(name) || upload.size != file.size) continue;
        said = "idgames: " + (upload.title.empty() ? upload.filename : upload.title) + ", rated " + ratingText(upload) +
               ", in " + upload.dir;
        break;
    }
    if (index.database) keepArchiveWords(index, identity, said);
    return said;
}
