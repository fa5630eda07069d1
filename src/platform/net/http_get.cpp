/*
 * Fetches a URL into memory or into a file with libcurl. Both public calls fill a Sink and pass it
 * to request, which repeats requestOnce after a busy or failing server and empties the target
 * between attempts. libcurl hands the bytes to takeBytes and the counts to reportProgress; either
 * can end the transfer, leaving a flag in the Sink from which requestOnce words the failure. The
 * client's lastRequestAt has no lock, so a client serves one thread at a time.
 */
#include "platform/net/http_get.h"

#include "platform/host/shared_library.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// libcurl and what it pulls in (TLS, HTTP/2, SSH...) is loaded the first
// time something is fetched, so that a start of Kerdal that fetches nothing
// does not pay for linking it.
constexpr char CURL_LIBRARY[] = "libcurl.so.4";

struct Curl {
    bool loaded = false;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
};

// The library once loaded stays for the run, as a library linked would.
const Curl& curl() {
    // Built on the first call and kept, failure included: a library that could not be loaded is
    // not looked for again in this run.
    static const Curl loaded = [] {
        Curl functions;
        LibrarySymbols library = symbolsOfLibrary(CURL_LIBRARY);
        library.take("curl_easy_init", functions.easyInit);
        library.take("curl_easy_setopt", functions.easySetopt);
        library.take("curl_easy_perform", functions.easyPerform);
        library.take("curl_easy_getinfo", functions.easyGetinfo);
        library.take("curl_easy_cleanup", functions.easyCleanup);
        library.take("curl_easy_strerror", functions.easyStrerror);
        functions.loaded = library.all;
        return functions;
    }();
    return loaded;
}

constexpr long HTTP_TOO_MANY_REQUESTS = 429;
constexpr long HTTP_FIRST_SERVER_ERROR = 500;
constexpr long HTTP_FIRST_ERROR = 400;
constexpr long MOST_REDIRECTS = 5;
constexpr int64_t FIRST_RETRY_WAIT_MS = 1000;
constexpr long STALL_BYTES_PER_SECOND = 1;

int64_t monotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The pace runs from start to start and covers retries too. With a least gap of 1000, a last
// request at 5000 and now 5300, it sleeps 700 ms.
void keepThePace(HttpClient& client) {
    int64_t now = monotonicMilliseconds();
    if (client.lastRequestAt != 0 && now - client.lastRequestAt < client.leastMillisecondsBetween)
        std::this_thread::sleep_for(std::chrono::milliseconds(client.leastMillisecondsBetween - (now - client.lastRequestAt)));
    client.lastRequestAt = monotonicMilliseconds();
}

struct CurlCloser {
    void operator()(CURL* handle) const { curl().easyCleanup(handle); }
};

// One Sink lives through all attempts of a call: written starts over with each, while started does
// not, so the seconds reported include earlier attempts and waits.
struct Sink {
    std::string* body = nullptr;
    int file = -1;
    uint64_t written = 0;
    uint64_t most = 0;
    bool tooMuch = false;
    bool writeFailed = false;
    const ProgressSink* progress = nullptr;
    bool stopped = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Returning fewer bytes than were offered makes libcurl end the transfer; the flag set first tells
// why.
size_t takeBytes(char* data, size_t size, size_t count, void* context) {
    Sink& sink = *static_cast<Sink*>(context);
    size_t bytes = size * count;
    // Tested before anything is stored, on bytes already decompressed: with most 100 and written
    // 90, a block of 16 is refused whole and the target stays at 90.
    if (sink.written + bytes > sink.most) {
        sink.tooMuch = true;
        return 0;
    }
    if (sink.body) sink.body->append(data, bytes);
    for (size_t at = 0; sink.file >= 0 && at < bytes;) {
        ssize_t put = write(sink.file, data + at, bytes - at);
        if (put <= 0) {
            sink.writeFailed = true;
            return 0;
        }
        at += static_cast<size_t>(put);
    }
    sink.written += bytes;
    return bytes;
}

int reportProgress(void* context, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    Sink& sink = *static_cast<Sink*>(context);
    // The default progress of httpGet is an empty function, and calling one would throw.
    if (sink.progress == nullptr || !*sink.progress) return 0;
    TransferProgress now{static_cast<uint64_t>(done), static_cast<uint64_t>(total),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - sink.started).count()};
    if (!(*sink.progress)(now)) {
        sink.stopped = true;
        return 1;
    }
    return 0;
}

std::string statusFailure(long status) { return "the server answered " + std::to_string(status); }

// One request; the reply's failure says what went wrong.
HttpReply requestOnce(HttpClient& client, const std::string& url, Sink& sink) {
    HttpReply reply;
    const Curl& library = curl();
    if (!library.loaded) {
        reply.failure = std::string("the HTTP library cannot be loaded (") + CURL_LIBRARY + ", Debian's libcurl4)";
        return reply;
    }
    std::unique_ptr<CURL, CurlCloser> handle(library.easyInit());
    if (!handle) {
        reply.failure = "the HTTP library could not start";
        return reply;
    }
    const char* protocols = client.plainHttpAllowed ? "http,https" : "https";
    CURL* c = handle.get();
    // These locals hide libcurl's own functions of the same names, so the calls below go through
    // the loaded pointers and need no linking.
    auto curl_easy_setopt = library.easySetopt;
    auto curl_easy_getinfo = library.easyGetinfo;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects have their own list; without it an https address could lead to plain http.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, MOST_REDIRECTS);
    curl_easy_setopt(c, CURLOPT_USERAGENT, client.userAgent.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, client.connectSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, STALL_BYTES_PER_SECOND);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, client.stallSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // whatever the library can undo
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, takeBytes);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    // Progress calls are off by default in libcurl; without this reportProgress would not run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // Refuses early when the server announces too great a length; takeBytes catches replies that
    // announce none or grow when decompressed.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.most));
    keepThePace(client);
    CURLcode result = library.easyPerform(c);
    // Read even after a failed transfer, so that a 503 broken off midway is still retried.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    char* type = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) reply.contentType = type;
    // The flags come before libcurl's result, which would tell only of a write error or an
    // aborting callback. An HTTP error such as 404 ends with CURLE_OK, so the status has its own
    // test.
    if (sink.tooMuch || result == CURLE_FILESIZE_EXCEEDED)
        reply.failure = "the reply is larger than " + std::to_string(sink.most) + " bytes";
    else if (sink.stopped) reply.failure = "stopped";
    else if (sink.writeFailed) reply.failure = "the file could not be written";
    else if (result != CURLE_OK) reply.failure = library.easyStrerror(result);
    else if (reply.status >= HTTP_FIRST_ERROR) reply.failure = statusFailure(reply.status);
    return reply;
}

// A 404 is final, and so is a request without an answer, whose status stays 0.
bool worthRetrying(const HttpReply& reply) {
    return reply.status == HTTP_TOO_MANY_REQUESTS || reply.status >= HTTP_FIRST_SERVER_ERROR;
}

// With 3 retries there are up to four requests, with waits of 1, 2 and 4 seconds between them.
HttpReply request(HttpClient& client, const std::string& url, Sink& sink, const std::function<void()>& restart) {
    int64_t wait = FIRST_RETRY_WAIT_MS;
    for (int attempt = 0;; ++attempt) {
        HttpReply reply = requestOnce(client, url, sink);
        if (!worthRetrying(reply) || attempt >= client.retries || sink.stopped) return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        wait *= 2;
        // Drops the error page just received, which would otherwise stand before the next reply
        // and count towards the limit.
        restart();
    }
}

} // namespace

HttpReply httpGet(HttpClient& client, const std::string& url, size_t mostBytes, const ProgressSink& progress) {
    std::string body;
    Sink sink;
    sink.body = &body;
    sink.most = mostBytes;
    sink.progress = &progress;
    HttpReply reply = request(client, url, sink, [&] {
        body.clear();
        sink.written = 0;
    });
    reply.body = std::move(body);
    return reply;
}

HttpReply httpDownload(HttpClient& client, const std::string& url, const std::string& path, uint64_t mostBytes,
                       const ProgressSink& progress) {
    Sink sink;
    sink.most = mostBytes;
    sink.progress = &progress;
    // Serves as first opening and as restart: O_TRUNC empties the file, and O_NOFOLLOW refuses a
    // symbolic link as the last part of the path.
    auto openFile = [&] {
        if (sink.file >= 0) close(sink.file);
        sink.file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        sink.written = 0;
    };
    openFile();
    if (sink.file < 0) {
        HttpReply reply;
        reply.failure = "the file could not be made";
        return reply;
    }
    HttpReply reply = request(client, url, sink, openFile);
    // Some file systems report a failed write at close. After a failed reopening the descriptor is
    // -1, so close fails here too and the reply does not pass for a success.
    if (close(sink.file) != 0 && reply.failure.empty()) reply.failure = "the file could not be written";
    if (!reply.failure.empty()) std::remove(path.c_str());
    return reply;
}

// Meant for one part of a URL, not a whole one, as the slash is escaped too: "a b/c" becomes
// "a%20b%2Fc".
std::string urlEscaped(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) escaped += static_cast<char>(c);
        else escaped += std::string{'%', HEX[c >> 4], HEX[c & 15]};
    }
    return escaped;
}
