// Gathered sends: the pieces of several frames leave with one system call, in order, and a send the kernel
// takes only part of goes on from where it stopped. Real loopback sockets.
#include "platform/net/tcp_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/net/net_address.h"
#include "platform/net/tcp_listener.h"

namespace {

using namespace std::chrono_literals;
using Platform::TcpSocket;
using Steady = std::chrono::steady_clock;

// A connected pair of loopback sockets: the client end and the accepted end.
struct SocketPair {
    SocketPair() {
        Platform::NetAddress loopback;
        Platform::NetAddress::TryParse("127.0.0.1", loopback);
        listener = Platform::TcpListener::Listen(loopback, 0, 4);
        client = TcpSocket::Create(Platform::AddressFamily::InterNetwork);
        int error = 0;
        if (client.BeginConnect(loopback, listener.Port(), error) == Platform::ConnectProgress::Pending) {
            client.WaitConnect(2000ms, error);
        }
        server = *listener.Accept(2000ms);
    }
    Platform::TcpListener listener;
    TcpSocket client;
    TcpSocket server;
};

std::string ReadAll(TcpSocket& socket, size_t count) {
    std::string out;
    const auto deadline = Steady::now() + 5s;
    while (out.size() < count && Steady::now() < deadline) {
        uint8_t chunk[4096];
        const Platform::SocketIoResult got = socket.Receive(chunk, sizeof(chunk));
        if (got.count > 0) {
            out.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got.count));
        } else {
            socket.Poll(true, false, std::chrono::microseconds(10'000));
        }
    }
    return out;
}

TEST(TcpSocketGatherTest, PiecesLeaveInOrderAsOneStream) {
    SocketPair pair;
    const std::string a = "first,", b, c(100'000, 'c'), d = ",last";
    std::vector<std::span<const uint8_t>> pieces;
    for (const std::string* piece : {&a, &b, &c, &d}) {
        pieces.emplace_back(reinterpret_cast<const uint8_t*>(piece->data()), piece->size());
    }
    size_t sent = 0;
    const size_t total = a.size() + b.size() + c.size() + d.size();
    std::string received;
    // The kernel may take part: the rest is sent from where it stopped, as the connection does.
    while (sent < total) {
        std::vector<std::span<const uint8_t>> rest;
        size_t skip = sent;
        for (std::span<const uint8_t> piece : pieces) {
            if (skip >= piece.size()) {
                skip -= piece.size();
                continue;
            }
            rest.push_back(piece.subspan(skip));
            skip = 0;
        }
        const Platform::SocketIoResult result = pair.client.SendGather(rest);
        if (result.count > 0) {
            sent += static_cast<size_t>(result.count);
        } else {
            ASSERT_TRUE(result.WouldBlock());
            received += ReadAll(pair.server, 1);
        }
    }
    received += ReadAll(pair.server, total - received.size());
    EXPECT_EQ(received, a + b + c + d);
}

}  // namespace
