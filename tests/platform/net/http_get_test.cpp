// The HTTP client on libcurl: replies capped, plain http only where it is
// allowed, and TLS always verified, against servers on 127.0.0.1 started
// here (openssl's own for TLS, with a certificate made for the test).
#include "platform/net/http_get.h"
#include "http_test_server.h"
#include "temp_tree.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

HttpClient testClient(bool plain) {
    HttpClient client;
    client.userAgent = "Kerdal/test";
    client.leastMillisecondsBetween = 0;
    client.retries = 0;
    client.plainHttpAllowed = plain;
    return client;
}

TEST(HttpGet, TakesAReplyWithinItsCapAndPlainHttpOnlyWhereAllowed) {
    HttpTestServer server([](const std::string&) { return TestReply{200, "text/plain", std::string(5000, 'x')}; });
    HttpClient plain = testClient(true);
    HttpReply whole = httpGet(plain, server.base() + "/", 10000);
    EXPECT_EQ(whole.failure, "");
    EXPECT_EQ(whole.body.size(), 5000u);
    EXPECT_EQ(whole.status, 200);
    EXPECT_NE(httpGet(plain, server.base() + "/", 100).failure.find("larger than 100 bytes"), std::string::npos);
    HttpClient https = testClient(false);
    HttpReply refused = httpGet(https, server.base() + "/", 10000);
    EXPECT_NE(refused.failure, "");
    EXPECT_EQ(refused.body, "");
    EXPECT_EQ(server.requests().size(), 2u) << "the plain http one was never sent";
}

// A server whose certificate no authority signed is refused: nothing is
// ever fetched over TLS unverified.
TEST(HttpGet, RefusesACertificateItCannotVerify) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    TempTree tree;
    std::string made = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + tree.path("k.pem") +
                       " -out " + tree.path("c.pem") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(made.c_str()), 0);
    std::mt19937 random(static_cast<unsigned>(getpid()));
    int port = 20000 + static_cast<int>(random() % 30000);
    pid_t server = fork();
    if (server == 0) {
        std::string accept = "127.0.0.1:" + std::to_string(port);
        execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
               tree.path("c.pem").c_str(), "-key", tree.path("k.pem").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    HttpClient client = testClient(false);
    HttpReply reply;
    for (int tries = 0; tries < 50; ++tries) {
        reply = httpGet(client, "https://127.0.0.1:" + std::to_string(port) + "/", 100000);
        if (reply.failure.find("connect") == std::string::npos) break; // the server is up
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    EXPECT_NE(reply.failure.find("certificate"), std::string::npos) << reply.failure;
    EXPECT_EQ(reply.body, "");
}

} // namespace
