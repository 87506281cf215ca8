// The worker sleeps until its socket, a send, a switch or its next deadline wakes it. On the manual clock
// the heartbeat deadline never comes by itself, and nothing here hurries the worker (no WaitForPasses,
// no PumpUntil once connected), so whatever happens happens because something woke it: a worker that
// waited for a pass every tenth of a second would need that per step, and the bounds below (a second for
// dozens of steps) would not hold. Also: large sends, encrypted by the worker, keep their place among the
// small ones.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "network/frame_header.h"
#include "network/socket_crypto.h"
#include "network/vx_tcp_network.h"
#include "network/vx_tcp_network_support.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/engine/clock.h"
#include "support/bytes.h"
#include "support/log_capture.h"

using namespace Framework::Network;
using namespace NetworkTest;
using Platform::LogType;
using TestSupport::BytesOf;

namespace {

using Steady = std::chrono::steady_clock;

std::chrono::milliseconds Left(Steady::time_point deadline) {
    return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()));
}

class VxTcpNetworkWorkerTest : public ::testing::Test {
  protected:
    void TearDown() override { SocketCrypto::SetDisable(false); }

    // A connection up in the plaintext variant, its worker waiting for the (never coming) deadline.
    void ConnectPlain() {
        SocketCrypto::SetDisable(true);
        connection->SetTickMsgCopy(Frame("P"));
        connection->SetHostPort("127.0.0.1", server.Port());
        connection->Connect();
        std::optional<RawPeer> accepted = server.Accept();
        ASSERT_TRUE(accepted);
        peer.emplace(std::move(*accepted));
        ASSERT_TRUE(recorder.PumpUntilCount("connect", 1));
    }

    TestSupport::LogCapture log;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    RawServer server;
    std::shared_ptr<VxTcpNetwork> connection = std::make_shared<VxTcpNetwork>(2097152, 1 << 20, clock);
    ConnectionRecorder recorder{*connection};
    std::optional<RawPeer> peer;
};

TEST_F(VxTcpNetworkWorkerTest, EverySendAndEveryArrivalWakesTheWorker) {
    ASSERT_NO_FATAL_FAILURE(ConnectPlain());
    constexpr int EXCHANGES = 40;
    const auto deadline = Steady::now() + 1s;
    for (int i = 0; i < EXCHANGES; ++i) {
        const std::string request = "request " + std::to_string(i);
        connection->SendMessage(Frame(request));
        const std::optional<std::vector<uint8_t>> got = peer->ReadFrame(Left(deadline));
        ASSERT_TRUE(got) << "send " << i << " still waits for the worker";
        EXPECT_EQ(Text(*got), request);

        ASSERT_TRUE(peer->SendAll(Frame("reply " + std::to_string(i))));
        ASSERT_TRUE(SpinPumpUntil(
            *connection, [&] { return recorder.messages.size() == static_cast<size_t>(i + 1); },
            Left(deadline)))
            << "reply " << i << " still waits for the worker";
    }
    EXPECT_EQ(Text(recorder.messages.back()), "reply " + std::to_string(EXCHANGES - 1));
    EXPECT_EQ(recorder.Count("closed"), 0u);
}

TEST_F(VxTcpNetworkWorkerTest, ResumingAPausedWorkerSendsWhatWaitedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(ConnectPlain());
    constexpr int ROUNDS = 30;
    const auto deadline = Steady::now() + 1s;
    for (int i = 0; i < ROUNDS; ++i) {
        connection->SetGamePaused(true);
        connection->SendMessage(Frame("held " + std::to_string(i)));
        connection->SetGamePaused(false);
        const std::optional<std::vector<uint8_t>> got = peer->ReadFrame(Left(deadline));
        ASSERT_TRUE(got) << "round " << i;
        EXPECT_EQ(Text(*got), "held " + std::to_string(i));
    }
}

// Each time the clock has passed the new interval already: the changed parameters must reach a worker
// that waits for the old deadline.
TEST_F(VxTcpNetworkWorkerTest, ChangedHeartbeatParametersTakeEffectWithoutWaitingForTheOldDeadline) {
    ASSERT_NO_FATAL_FAILURE(ConnectPlain());
    constexpr int ROUNDS = 20;
    const auto deadline = Steady::now() + 1s;
    for (int i = 0; i < ROUNDS; ++i) {
        clock->Advance(1.0);
        connection->SetTickParam(100, 900 + i);
        const std::optional<std::vector<uint8_t>> heartbeat = peer->ReadFrame(Left(deadline));
        ASSERT_TRUE(heartbeat) << "round " << i;
        EXPECT_EQ(Text(*heartbeat), "P");
    }
    EXPECT_EQ(connection->MTickTime(), ROUNDS);
}

TEST_F(VxTcpNetworkWorkerTest, CloseAndCloseByManulEndAWaitingWorkerAtOnce) {
    ASSERT_NO_FATAL_FAILURE(ConnectPlain());
    connection->CloseByManul();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1, 1s));
    EXPECT_TRUE(peer->WaitClosed(1s));

    // Paused and idle: only a wake-up can end it.
    std::optional<RawPeer> second;
    connection->Connect();
    second = server.Accept();
    ASSERT_TRUE(second);
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 2));
    connection->SetGamePaused(true);
    ASSERT_TRUE(connection->WaitForPasses(1, 5s));
    const auto start = Steady::now();
    // Waited for here: no heartbeat deadline would ever end the pause.
    connection->Close();
    EXPECT_FALSE(connection->WorkerAlive());
    EXPECT_LT(Steady::now() - start, 1s);
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 2));
    EXPECT_EQ(recorder.Results("closed"), (std::vector<int>{0, 0}));
}

// Frames of DIRECT_SEND_BYTES or more leave from the main thread when nothing waits before them, smaller
// ones from the worker: whatever path each takes, the peer reads them in the order sent, also when the
// kernel's buffer fills and a frame is left half written.
TEST_F(VxTcpNetworkWorkerTest, SmallAndLargeSendsLeaveInTheOrderSent) {
    ASSERT_NO_FATAL_FAILURE(ConnectPlain());
    peer->Socket().SetReceiveBufferSize(64 * 1024);
    constexpr int COUNT = 300;
    auto body = [](int i) {
        const size_t size = i % 3 == 0 ? VxTcpNetwork::DIRECT_SEND_BYTES * (1 + i % 5) : 1 + i % 40;
        return std::string(size, static_cast<char>('a' + i % 26));
    };
    for (int i = 0; i < COUNT; ++i) {
        connection->SendMessage(Frame(body(i)));
    }
    for (int i = 0; i < COUNT; ++i) {
        const std::optional<std::vector<uint8_t>> got = peer->ReadFrame(10s);
        ASSERT_TRUE(got) << "frame " << i;
        ASSERT_EQ(Text(*got), body(i)) << "frame " << i;
    }
    EXPECT_EQ(recorder.Count("closed"), 0u);
}

// A paused connection writes nothing, not even what the main thread could write itself.
TEST_F(VxTcpNetworkWorkerTest, APausedConnectionHoldsLargeSendsToo) {
    ASSERT_NO_FATAL_FAILURE(ConnectPlain());
    connection->SetGamePaused(true);
    ASSERT_TRUE(connection->WaitForPasses(1, 5s));
    const std::string large(4 * VxTcpNetwork::DIRECT_SEND_BYTES, 'L');
    connection->SendMessage(Frame(large));
    connection->SendMessage(Frame("small"));
    ASSERT_TRUE(connection->WaitForPasses(3, 5s));
    EXPECT_EQ(peer->Available(), 0);
    connection->SetGamePaused(false);
    const std::optional<std::vector<uint8_t>> first = peer->ReadFrame();
    const std::optional<std::vector<uint8_t>> second = peer->ReadFrame();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Text(*first), large);
    EXPECT_EQ(Text(*second), "small");
}

// The main thread's own write failing ends the connection as the worker's would, with one OnClosed, and
// the connection can be opened again.
TEST_F(VxTcpNetworkWorkerTest, AWriteThatFailsOnTheMainThreadEndsTheConnectionOnce) {
    ASSERT_NO_FATAL_FAILURE(ConnectPlain());
    peer->Socket().SetResetOnClose();
    peer->Close();
    const std::string large(VxTcpNetwork::DIRECT_SEND_BYTES, 'x');
    for (int i = 0; i < 50 && recorder.Count("closed") == 0; ++i) {
        connection->SendMessage(Frame(large));
        connection->UpdateNetwork();
    }
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    const int result = recorder.Results("closed")[0];
    // Whichever sees the reset first ends it: the worker's read (-3), its wait reporting the socket in error
    // (-4), or the write (-8). Each is one end of the same connection.
    EXPECT_TRUE(result == -3 || result == -4 || result == -8) << result;
    EXPECT_FALSE(recorder.PumpUntilCount("closed", 2, 50ms));
    EXPECT_FALSE(connection->IsConnect());

    connection->Connect();
    std::optional<RawPeer> again = server.Accept();
    ASSERT_TRUE(again);
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 2));
    connection->SendMessage(Frame(large));
    const std::optional<std::vector<uint8_t>> got = again->ReadFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(Text(*got), large);
}

// Messages above the main thread's share are encrypted by the worker; those behind one wait for it, so
// the server reads every message whole, under the session key, in the order sent.
TEST_F(VxTcpNetworkWorkerTest, LargeSendsKeepTheirPlaceAmongSmallOnes) {
    SocketCrypto::SetDisable(false);
    ConnectionKeys::Shared().Install();
    const std::string key = "a-session-key-24-bytes!!";
    connection->SetTickMsgCopy(Frame("P"));
    connection->SetHostPort("127.0.0.1", server.Port());
    connection->Connect();
    std::optional<RawPeer> accepted = server.Accept();
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(accepted->SendAll(ConnectionKeys::Shared().KeyFrame(key)));
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 1));

    const size_t large = VxTcpNetwork::LARGE_SEND_BYTES;
    const std::vector<size_t> sizes = {10, large + 1, 3, 2 * large + 17, 0, large, 5, 3 * large, 1};
    std::vector<std::string> bodies;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string body(sizes[i], '\0');
        for (size_t k = 0; k < body.size(); ++k) {
            body[k] = static_cast<char>('a' + (i * 7 + k) % 26);
        }
        bodies.push_back(body);
        connection->SendMessage(Frame(body));
    }
    const Platform::Crypto::AesCbc aes(BytesOf(key), BytesOf(ConnectionKeys::Shared().iv));
    for (size_t i = 0; i < bodies.size(); ++i) {
        const std::optional<std::vector<uint8_t>> wire = accepted->ReadFrame(10s);
        ASSERT_TRUE(wire) << "message " << i;
        EXPECT_EQ(wire->size(), Platform::Crypto::AesCbc::CiphertextSize(sizes[i])) << "message " << i;
        EXPECT_EQ(Text(aes.Decrypt(*wire)), bodies[i]) << "message " << i;
    }
    EXPECT_EQ(accepted->Available(), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

}  // namespace
