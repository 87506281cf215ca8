// The loopback test server itself, spoken to over a raw socket: the request forms the HTTP client never
// sends (chunked bodies, 100-continue, garbage) must still be handled, since other suites rely on it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/http_test_server.h"

using namespace std::chrono_literals;
using TestSupport::HttpTestServer;

namespace {

// Writes `request`, then reads until the server closes; returns what it answered.
std::string Exchange(uint16_t port, const std::string& request) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Limits each receive to five seconds, so a server that neither answers nor closes ends the
    // read loop instead of hanging the test.
    timeval limit{5, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    // A failed connect or a partial send skips the reading and yields an empty answer.
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process.
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t got;
        // Zero means the server closed and a negative value means an error or the time limit. Both
        // end the loop and keep what has arrived so far.
        while ((got = recv(socket, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    close(socket);
    return answer;
}

// The body arrives as a chunk of 5 bytes, "hello", and one of 6, " world", ended by a chunk of
// size 0; it must be recorded as the joined "hello world".
TEST(HttpTestServerTest, DecodesChunkedBodiesAndAnswersExpectContinue) {
    HttpTestServer server;
    server.SetResponse("/up", {.status = 200, .headers = {{"X-A", "1"}}, .body = "done"});
    const std::string answer = Exchange(server.Port(),
                                        "POST /up?x=1 HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n"
                                        "Expect: 100-continue\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. It also fixes the order: the interim 100 answer comes before the final 200.
    EXPECT_EQ(answer.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("X-A: 1\r\n"), std::string::npos);
    EXPECT_TRUE(answer.ends_with("\r\n\r\ndone"));
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/up?x=1");
    // The query belongs to the target but not to the path, which is why the response registered
    // for "/up" answers "/up?x=1".
    EXPECT_EQ(request.Path(), "/up");
    EXPECT_EQ(request.body, "hello world");
    EXPECT_EQ(request.Header("transfer-encoding"), "chunked");
    EXPECT_EQ(request.Header("missing"), std::nullopt);
}

// Malformed heads get a 400, while input that cannot be framed gets no answer at all; neither kind
// may appear among the recorded requests.
TEST(HttpTestServerTest, GarbageIsRefusedWithoutBeingRecorded) {
    HttpTestServer server;
    const std::string cases[] = {
        "NONSENSE\r\n\r\n",
        "GET / HTTP/1.1\r\nno colon here\r\n\r\n",
    };
    for (const auto& request : cases) {
        EXPECT_EQ(Exchange(server.Port(), request).rfind("HTTP/1.1 400", 0), 0u) << request;
    }
    // An endless head and a broken chunk size just end the connection.
    EXPECT_EQ(Exchange(server.Port(), "GET / HTTP/1.1\r\nX: " + std::string(100 * 1024, 'a')), "");
    EXPECT_EQ(Exchange(server.Port(), "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"), "");
    EXPECT_EQ(server.RequestCount(), 0u);
    // Two connections from the table and two from the single exchanges: refused input still counts
    // as a connection.
    EXPECT_EQ(server.ConnectionCount(), 4u);
}

TEST(HttpTestServerTest, UnknownPathsGetTheDefaultAndWaitsEndAtTheirLimit) {
    HttpTestServer server;
    EXPECT_EQ(Exchange(server.Port(), "GET /nowhere HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_TRUE(server.WaitForRequests(1, 1s));
    const auto started = std::chrono::steady_clock::now();
    // No second request is coming, so the wait must use up its 50 ms and then report failure; the
    // next check catches one that gives up early.
    EXPECT_FALSE(server.WaitForRequests(2, 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
    // Exchange read until the server closed, and a connection ended that way is not expected to
    // count as closed by the peer.
    EXPECT_FALSE(server.WaitForPeerClosed(1, 10ms));
}

// Destroys the server while a client is still waiting for an answer, to show that the destructor
// neither hangs nor leaves the connection open.
TEST(HttpTestServerTest, StoppingReleasesHeldConnections) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Declared outside the block because it is read after the server has been destroyed.
    std::chrono::steady_clock::time_point started;
    {
        HttpTestServer server;
        server.SetDefaultBehaviour(TestSupport::HttpTestBehaviour::NeverAnswer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string request = "GET /held HTTP/1.1\r\n\r\n";
        ASSERT_EQ(send(socket, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
        // Makes sure the server has taken in the request and is holding it before destruction
        // begins.
        ASSERT_TRUE(server.WaitForRequests(1, 5s));
        // Last statement of the block, so the time measured afterwards is that of the server's
        // destructor.
        started = std::chrono::steady_clock::now();
    }
    // The client still holds its end: the server did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    char byte;
    // Zero is an orderly close with no bytes before it; a reset would return -1 and an answer
    // would return 1.
    EXPECT_EQ(recv(socket, &byte, 1, 0), 0);
    close(socket);
}

}  // namespace
