// Heartbeat and poor-network rules, on a clock the test moves by hand against a silent loopback peer.
// Every step lets the worker finish several passes at the new time before anything is checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/socket_crypto.h"
#include "network/vx_tcp_network.h"
#include "network/vx_tcp_network_support.h"
#include "platform/engine/clock.h"
#include "support/bytes.h"
#include "support/log_capture.h"

using namespace Framework::Network;
using namespace NetworkTest;
using Platform::LogType;
using TestSupport::BytesOf;

namespace {

// Checks when a connection sends heartbeats, warns of a poor network and gives up, all measured in
// silent intervals. Crypto is off, so the connect event needs no key step and a heartbeat arrives
// as readable text. The fixture connects once and keeps the accepted peer; tests then move time
// through Step, which also tallies the heartbeats that reached the peer, and compare that tally
// with the recorded "poor" and "closed" events. The last test stands outside the fixture because
// it must connect without a heartbeat frame.
class VxTcpNetworkHeartbeatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The switch has to be off before Connect; otherwise the connect event would wait for a
        // key that this peer never sends.
        SocketCrypto::SetDisable(true);
        connection->SetTickMsgCopy(Frame("P"));
        connection->SetHostPort("127.0.0.1", server.Port());
        connection->Connect();
        std::optional<RawPeer> accepted = server.Accept();
        ASSERT_TRUE(accepted);
        peer.emplace(std::move(*accepted));
        ASSERT_TRUE(recorder.PumpUntilCount("connect", 1));
    }
    // The switch is static and would otherwise stay off for later tests in the same process.
    void TearDown() override { SocketCrypto::SetDisable(false); }

    // Moves the clock on, lets the worker act on the new time, delivers the events and counts the
    // heartbeat frames that reached the peer.
    void Step(double seconds) {
        clock->Advance(seconds);
        ASSERT_TRUE(connection->WaitForPasses(3, 5s) || !connection->WorkerAlive());
        connection->UpdateNetwork();
        // A whole heartbeat is 5 bytes, a 4-byte header and the P, so the read starts only when a
        // complete one has arrived and does not wait on a silent peer.
        while (peer->Available() >= 5) {
            const std::optional<std::vector<uint8_t>> frame = peer->ReadFrame(1s);
            ASSERT_TRUE(frame);
            EXPECT_EQ(Text(*frame), "P");
            ++heartbeats;
        }
    }

    TestSupport::LogCapture log;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    RawServer server;
    std::shared_ptr<VxTcpNetwork> connection = std::make_shared<VxTcpNetwork>(2097152, 4096, clock);
    // Declared after the connection it is built on, and so destroyed before it.
    ConnectionRecorder recorder{*connection};
    std::optional<RawPeer> peer;
    // A running total for the whole test, not for one step.
    int heartbeats = 0;
};

TEST_F(VxTcpNetworkHeartbeatTest, WithTheDefaultsASilentServerGetsFiveHeartbeatsFourWarningsAndDiesAt18s) {
    // The timeline below follows from these two values, so a changed default shows here first.
    EXPECT_EQ(connection->GTickConut(), 6);
    EXPECT_EQ(connection->GTickTime(), 3000);
    // The state expected at an absolute time in seconds; heartbeats and warnings are totals up to
    // then.
    struct Expect {
        double at;
        int heartbeats;
        std::vector<int> warnings;
        bool closed;
    };
    // Pairs such as 2.9 and 3.0 check both sides of a boundary. At 18.0 the tally stays at 5,
    // because the sixth interval closes the connection instead of sending another heartbeat.
    const std::vector<Expect> timeline = {
        {2.9, 0, {}, false},         {3.0, 1, {}, false},         {5.9, 1, {}, false},
        {6.0, 2, {}, false},         {9.0, 3, {2}, false},        {12.0, 4, {2, 3}, false},
        {15.0, 5, {2, 3, 4}, false}, {17.9, 5, {2, 3, 4}, false}, {18.0, 5, {2, 3, 4, 5}, true},
    };
    double now = 0;
    for (const Expect& expect : timeline) {
        ASSERT_NO_FATAL_FAILURE(Step(expect.at - now));
        now = expect.at;
        EXPECT_EQ(heartbeats, expect.heartbeats) << "at " << now;
        EXPECT_EQ(recorder.Results("poor"), expect.warnings) << "at " << now;
        EXPECT_EQ(recorder.Count("closed"), expect.closed ? 1u : 0u) << "at " << now;
    }
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
    EXPECT_EQ(recorder.events.back().kind, "closed");  // the last warning comes just before it
    EXPECT_EQ(recorder.events[recorder.events.size() - 2].result, 5);
    EXPECT_EQ(recorder.events[recorder.events.size() - 2].msg, "tick msg");
    EXPECT_EQ(
        log.Count(LogType::Error, "SOCKET:ReceiveThread code .. keepalive time out SocketIsNoConnected"), 1u);
    EXPECT_TRUE(peer->WaitClosed());
}

// Set as a script does, one property at a time (each keeps the other's value).
TEST_F(VxTcpNetworkHeartbeatTest, TwoIntervalsOfOneSecondDieAfterTwoSecondsWithoutAWarning) {
    connection->SetGTickTime(1000);
    connection->SetGTickConut(2);
    ASSERT_NO_FATAL_FAILURE(Step(0.999));
    EXPECT_EQ(heartbeats, 0);
    // 0.999 s and 0.001 s add up to exactly one interval, so the heartbeat is due on the boundary
    // and not after it.
    ASSERT_NO_FATAL_FAILURE(Step(0.001));
    EXPECT_EQ(heartbeats, 1);
    EXPECT_EQ(recorder.Count("closed"), 0u);
    ASSERT_NO_FATAL_FAILURE(Step(1.0));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
    // Warnings begin at a count of 2. Here the count is still 1 when the second interval ends the
    // connection, so none is raised.
    EXPECT_EQ(recorder.Count("poor"), 0u);
}

TEST_F(VxTcpNetworkHeartbeatTest, AnyReceivedByteEvenAHalfFrameStartsTheCountAgain) {
    ASSERT_NO_FATAL_FAILURE(Step(3.0));
    ASSERT_NO_FATAL_FAILURE(Step(3.0));
    ASSERT_NO_FATAL_FAILURE(Step(1.0));  // t = 7: two heartbeats so far
    EXPECT_EQ(heartbeats, 2);
    // MTickTime holds the number of silent intervals counted so far, not a time.
    EXPECT_EQ(connection->MTickTime(), 2);
    // Half a frame, then silence: it is never delivered, but it proves the server alive.
    const std::vector<uint8_t> half = {0, 0, 0, 100, 'a', 'b'};
    ASSERT_TRUE(peer->SendAll(half));
    // The worker must have reset the count before the clock moves, so that the new silence is
    // measured from t = 7: the next heartbeat is due at 10 and the end at 25.
    ASSERT_TRUE(PumpUntil(*connection, [&] { return connection->MTickTime() == 0; }));
    ASSERT_NO_FATAL_FAILURE(Step(2.9));  // t = 9.9: 2.9 s since the bytes
    EXPECT_EQ(heartbeats, 2);
    ASSERT_NO_FATAL_FAILURE(Step(0.1));
    EXPECT_EQ(heartbeats, 3);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(Step(3.0));  // t = 13, 16, 19, 22
    }
    EXPECT_EQ(recorder.Count("closed"), 0u);
    ASSERT_NO_FATAL_FAILURE(Step(3.0));  // t = 25: 18 s after the bytes
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
    EXPECT_EQ(recorder.Results("poor"), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(VxTcpNetworkHeartbeatTest, ALoweredLimitStillEndsAConnectionPastIt) {
    ASSERT_NO_FATAL_FAILURE(Step(3.0));
    ASSERT_NO_FATAL_FAILURE(Step(3.0));
    ASSERT_NO_FATAL_FAILURE(Step(3.0));
    EXPECT_EQ(connection->MTickTime(), 3);
    // The count of 3 is already above the new limit of 2, so a check for equality alone would
    // never end this connection.
    connection->SetTickParam(2, 3000);
    ASSERT_NO_FATAL_FAILURE(Step(3.0));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
}

TEST(VxTcpNetworkHeartbeatUnset, WithoutAHeartbeatFrameSilenceIsNeverCounted) {
    SocketCrypto::SetDisable(true);
    TestSupport::LogCapture log;
    auto clock = std::make_shared<Platform::ManualClock>();
    RawServer server;
    auto connection = std::make_shared<VxTcpNetwork>(2097152, 4096, clock);
    ConnectionRecorder recorder(*connection);
    connection->SetHostPort("127.0.0.1", server.Port());
    connection->Connect();
    std::optional<RawPeer> peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 1));
    // 100 s in all, far beyond the default 18 s.
    for (int i = 0; i < 10; ++i) {
        clock->Advance(10.0);
        // There is no way out for an ended worker here, since it has to be alive after every step.
        ASSERT_TRUE(connection->WaitForPasses(2, 5s));
    }
    connection->UpdateNetwork();
    EXPECT_TRUE(connection->IsConnect());
    EXPECT_EQ(peer->Available(), 0);
    EXPECT_EQ(recorder.Count("poor"), 0u);
    SocketCrypto::SetDisable(false);
}

}  // namespace
