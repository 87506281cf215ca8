// The worker's wait: a wake-up event signalled from another thread ends it, and the socket it watches
// reports what it is ready for. Real loopback sockets.
#include "platform/net/wake_event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/net_address.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_socket.h"

namespace {

using namespace std::chrono_literals;
using Platform::TcpSocket;
using Platform::WakeEvent;

// A connected pair of loopback sockets: the client end and the accepted end.
struct SocketPair {
    SocketPair() {
        Platform::NetAddress loopback;
        Platform::NetAddress::TryParse("127.0.0.1", loopback);
        // Port 0 lets the system pick a free port, which listener.Port() then hands to the connect
        // below.
        listener = Platform::TcpListener::Listen(loopback, 0, 4);
        client = TcpSocket::Create(Platform::AddressFamily::InterNetwork);
        int error = 0;
        // A loopback connect may finish at once; only a pending one has to be waited for.
        if (client.BeginConnect(loopback, listener.Port(), error) == Platform::ConnectProgress::Pending) {
            client.WaitConnect(2000ms, error);
        }
        server = *listener.Accept(2000ms);
    }
    Platform::TcpListener listener;
    TcpSocket client;
    TcpSocket server;
};

TEST(WakeEventTest, ASignalGivenBeforeTheWaitEndsItAtOnceAndCountsOnce) {
    WakeEvent event;
    event.Signal();
    event.Signal();
    event.Signal();
    // With std::nullopt the wait has no limit, so a lost signal would show as a hang here.
    EXPECT_TRUE(event.Wait(nullptr, false, false, std::nullopt).woken);
    // All three were one: the next wait times out.
    EXPECT_FALSE(event.Wait(nullptr, false, false, 0ms).woken);
    event.Signal();
    EXPECT_TRUE(event.Wait(nullptr, false, false, 0ms).woken);
}

TEST(WakeEventTest, ASignalFromAnotherThreadEndsAWaitWithoutALimit) {
    WakeEvent event;
    // The signal may come before or during the wait, and the rounds give both orders a chance.
    // Joining before the next round keeps each signal within its own round.
    for (int round = 0; round < 50; ++round) {
        std::thread signaller([&] { event.Signal(); });
        EXPECT_TRUE(event.Wait(nullptr, false, false, std::nullopt).woken) << round;
        signaller.join();
    }
}

TEST(WakeEventTest, TheWatchedSocketReportsReadableAndWritableAndATimeOutReportsNothing) {
    SocketPair pair;
    WakeEvent event;
    // Only reading is watched: a fresh connection has room to send, so asking for writability too
    // would end this wait at once.
    Platform::WakeResult idle = event.Wait(&pair.client, true, false, 20ms);
    EXPECT_FALSE(idle.woken || idle.socket.readable || idle.socket.writable);

    Platform::WakeResult room = event.Wait(&pair.client, true, true, 1000ms);
    EXPECT_TRUE(room.socket.writable);
    EXPECT_FALSE(room.socket.readable);

    const uint8_t byte = 'x';
    ASSERT_EQ(pair.server.Send(&byte, 1).count, 1);
    Platform::WakeResult data = event.Wait(&pair.client, true, false, 1000ms);
    EXPECT_TRUE(data.socket.readable);
    EXPECT_FALSE(data.woken);

    pair.server.Close();
    uint8_t sink[8];
    // Takes the byte sent earlier, which is still unread. Without this the next wait could report
    // readable because of that byte and prove nothing about the close.
    pair.client.Receive(sink, sizeof(sink));
    EXPECT_TRUE(event.Wait(&pair.client, true, false, 1000ms).socket.readable) << "the end of the stream";
}

}  // namespace
