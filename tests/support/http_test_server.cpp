/*
 * Answers HTTP requests from a worker thread, so that a client under test can block on its call in
 * the test's own thread. The constructor has the socket listening and the port known before the
 * worker starts, so base() can be used at once. For each connection the worker reads up to the
 * blank line, records target and user agent, asks the route for a reply and sends it. The record
 * is shared with the test's thread and guarded by the lock.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t CHUNK = 4096;

// The name must match in case and follow a line break, so the request line is never taken for a
// header; the 3 skips that break and the colon. A missing header gives an empty text.
std::string headerValue(const std::string& request, const std::string& name) {
    size_t at = request.find("\r\n" + name + ":");
    if (at == std::string::npos) return {};
    size_t start = request.find_first_not_of(' ', at + name.size() + 3);
    return request.substr(start, request.find("\r\n", start) - start);
}

void sendAll(int socket, const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // hung up into an error return; without it SIGPIPE would end the test program.
        ssize_t sent = send(socket, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) return;
        at += static_cast<size_t>(sent);
    }
}

const char* reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    default: return "Status";
    }
}

} // namespace

HttpTestServer::HttpTestServer(Route route) : route(std::move(route)) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back below.
    address.sin_port = 0;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 16);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    worker = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
    // The flag is set first, so that the worker finds it when the shutdown wakes its poll; a reply
    // being sent stops at its next chunk.
    stopping = true;
    shutdown(listener, SHUT_RDWR);
    close(listener);
    worker.join();
}

std::string HttpTestServer::base() const { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<TestRequest> HttpTestServer::requests() {
    std::lock_guard<std::mutex> guard(lock);
    return seen;
}

void HttpTestServer::serve() {
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0) continue;
        int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        size_t space = request.find(' ');
        std::string target = space == std::string::npos ? "" : request.substr(space + 1, request.find(' ', space + 1) - space - 1);
        {
            // Recorded before the reply goes out, so a test that has its answer finds the request
            // in the list.
            std::lock_guard<std::mutex> guard(lock);
            seen.push_back({target, headerValue(request, "User-Agent")});
        }
        TestReply reply = route(target);
        // An announced length above the body's size makes the reply look cut short once the
        // connection closes.
        long length = reply.announcedLength >= 0 ? reply.announcedLength : static_cast<long>(reply.body.size());
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) +
                           "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: " + std::to_string(length) +
                           "\r\nConnection: close\r\n";
        for (const std::string& header : reply.headers) head += header + "\r\n";
        sendAll(client, head + "\r\n");
        for (size_t at = 0; at < reply.body.size() && !stopping; at += CHUNK) {
            sendAll(client, reply.body.substr(at, CHUNK));
            if (reply.millisecondsPerChunk > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.millisecondsPerChunk));
        }
        close(client);
    }
}
