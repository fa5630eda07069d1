// Fetching over HTTP(S) through libcurl: a reply capped in size, or a
// download into a file, with timeouts, a pace between requests, retries
// after 429 and 5xx answers, and TLS always verified.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct HttpClient {
    std::string userAgent;
    int64_t leastMillisecondsBetween = 1000; // no two requests closer than this
    int64_t lastRequestAt = 0;               // monotonic milliseconds, 0 before the first
    bool plainHttpAllowed = false;           // http:// too, and redirects to it; else https only
    long connectSeconds = 10;
    long stallSeconds = 30; // a transfer slower than a byte a second for this long is given up
    int retries = 3;        // after a 429 or a 5xx, each wait twice the one before
};

struct HttpReply {
    long status = 0;     // the HTTP status, 0 when no answer came
    std::string body;
    std::string contentType;
    std::string failure; // why there is no usable reply, or empty
};

struct TransferProgress {
    uint64_t done = 0;
    uint64_t total = 0; // 0 when unknown
    double seconds = 0;
};
// Called as the bytes come, and while they are awaited; returning false
// stops the transfer.
using ProgressSink = std::function<bool(const TransferProgress&)>;

// The reply to a GET, at most mostBytes of it (more is a failure).
HttpReply httpGet(HttpClient& client, const std::string& url, size_t mostBytes, const ProgressSink& progress = {});
// Writes the body of a GET into the file (made anew, mode 0600); more than
// mostBytes, an error status or a stop is a failure, and the file is then
// removed. The reply's body stays empty.
HttpReply httpDownload(HttpClient& client, const std::string& url, const std::string& path, uint64_t mostBytes,
                       const ProgressSink& progress);
// The text with every byte that is not unreserved in a URL %-escaped.
std::string urlEscaped(const std::string& text);
