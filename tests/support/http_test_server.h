// A small HTTP/1.1 server on 127.0.0.1 for the tests of the idgames
// client: each request is answered by the route of its path, on a thread
// of its own, one connection at a time, and closed after the reply.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::string> headers = {}; // "Location: ...", sent as they stand
    long announcedLength = -1;   // the Content-Length said, when not the body's
    int millisecondsPerChunk = 0; // sent 4 KiB at a time, waiting between them
};

struct TestRequest {
    std::string target; // the path and query, as sent
    std::string userAgent;
};

class HttpTestServer {
  public:
    using Route = std::function<TestReply(const std::string& target)>;
    explicit HttpTestServer(Route route);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;
    // "http://127.0.0.1:PORT"
    std::string base() const;
    std::vector<TestRequest> requests();

  private:
    void serve();
    Route route;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::vector<TestRequest> seen;
    std::thread worker;
};
