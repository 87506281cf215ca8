// The connection core against real loopback sockets, in the plaintext variant: states, events, the worker's
// start and end, pause, closing, framing on the wire and partial writes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "network/socket_crypto.h"
#include "network/stream_buffer_pool.h"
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

// Drives one connection object against a real listener on the loopback address. The worker thread
// does the socket work, while events and messages reach the recorder only when the test pumps the
// connection, so a test decides when callbacks run. Time comes from the manual clock: timeouts and
// heartbeats fall due only when a test advances it, while the pump limits count real time.
class VxTcpNetworkCoreTest : public ::testing::Test {
  protected:
    // The switch is static and outlives the fixture, so TearDown must set it back; otherwise tests
    // that run later in the same process would speak plaintext too.
    void SetUp() override { SocketCrypto::SetDisable(true); }
    void TearDown() override { SocketCrypto::SetDisable(false); }

    // The heartbeat is set to the frame "P", so a stray one is easy to tell from a test's own
    // messages. The default buffer holds the short frames used here; the framing test passes 64 to
    // reach the limit.
    std::shared_ptr<VxTcpNetwork> Make(int receiveBuffer = 4096) {
        auto connection = std::make_shared<VxTcpNetwork>(2097152, receiveBuffer, clock);
        connection->SetTickMsgCopy(Frame("P"));
        return connection;
    }

    // Connects to the raw server and accepts the connection there.
    RawPeer ConnectTo(VxTcpNetwork& connection, ConnectionRecorder& recorder) {
        connection.SetHostPort("127.0.0.1", server.Port());
        connection.Connect();
        std::optional<RawPeer> peer = server.Accept();
        // An ASSERT macro returns without a value and so can't be used in a function that returns
        // a RawPeer. Throwing stops the test instead of handing back an empty peer.
        if (!peer) {
            throw std::runtime_error("no connection arrived");
        }
        // The target is counted from what the recorder already holds, so the helper also works for
        // a reconnect: with one "connect" recorded it waits for the second, not for the old one.
        EXPECT_TRUE(recorder.PumpUntilCount("connect", recorder.Count("connect") + 1));
        return std::move(*peer);
    }

    TestSupport::LogCapture log;
    // Shared with the connection, whose worker reads it. It stands still until a test calls
    // Advance.
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    RawServer server;
};

// Also fixes the initial state: CLOSED before Connect, then exactly one event with result 0.
TEST_F(VxTcpNetworkCoreTest, ConnectsOnceAndMessagesFlowBothWaysAsFrames) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CLOSED);
    RawPeer peer = ConnectTo(*connection, recorder);

    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CONNECTED);
    EXPECT_TRUE(connection->IsConnect());
    EXPECT_GE(connection->ClientSocket(), 0);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].result, 0);
    EXPECT_EQ(recorder.events[0].msg, "Connect successfully");
    EXPECT_EQ(log.Count(LogType::Log, "user user af_InterNetworkV4"), 1u);

    // Plaintext: the script's frame goes out exactly as built.
    connection->SendMessage(Frame("hello"));
    const std::optional<std::vector<uint8_t>> got = peer.ReadFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(Text(*got), "hello");

    // Both frames go out in one write, so the worker may find them together in a single read. It
    // has to split them by their length and deliver two messages in order.
    std::vector<uint8_t> two = Frame("one");
    const std::vector<uint8_t> second = Frame("two");
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(peer.SendAll(two));
    ASSERT_TRUE(recorder.PumpUntilMessages(2));
    EXPECT_EQ(Text(recorder.messages[0]), "one");
    EXPECT_EQ(Text(recorder.messages[1]), "two");
    EXPECT_EQ(recorder.Count("closed"), 0u);
}

TEST_F(VxTcpNetworkCoreTest, AHostThatDoesNotResolveEndsWithMinus11) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    // The .invalid domain is reserved and never resolves, so the outcome doesn't depend on the
    // machine's name server.
    connection->SetHostPort("no-such-host.invalid", 80);
    connection->Connect();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    // A failed connect is reported by "closed" alone; no "connect" event with an error code comes
    // before it.
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].result, -11);
    EXPECT_EQ(recorder.events[0].msg, "thread end");
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CLOSED);
    EXPECT_EQ(log.Count(LogType::Error, "SOCKET:ReceiveThread code .. SocketConnectOutOfTime"), 1u);
}

TEST_F(VxTcpNetworkCoreTest, AnIPv6AddressIsLoggedAndARefusedConnectEndsWithMinus11) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    // Counts on nothing listening on port 1. The refusal gives the same -11 as an unresolved name;
    // what sets this case apart is the V6 line in the log.
    connection->SetHostPort("::1", 1);
    connection->Connect();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-11});
    EXPECT_EQ(log.Count(LogType::Log, "user user af_InterNetworkV6"), 1u);
}

// Three failures share the code -11: no address, refusal and this timeout. Here the peer simply
// stays silent, so only the clock can end the attempt.
TEST_F(VxTcpNetworkCoreTest, AConnectThatDoesNotCompleteTimesOutAfterFiveSecondsOnTheClock) {
    RawServer full(0);
    // A listener that never accepts, with its one-place queue taken: the next SYN gets no answer.
    Platform::TcpSocket filler = Platform::TcpSocket::Create(Platform::AddressFamily::InterNetwork);
    Platform::NetAddress loopback;
    Platform::NetAddress::TryParse("127.0.0.1", loopback);
    int error = 0;
    filler.BeginConnect(loopback, full.Port(), error);
    // Anything but a failure will do: the filler is there to take up the listener's queue, and no
    // data is sent through it.
    ASSERT_NE(filler.WaitConnect(2000ms, error), Platform::ConnectProgress::Failed);

    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    connection->SetHostPort("127.0.0.1", full.Port());
    connection->Connect();
    // Real time passes but the manual clock doesn't, so the attempt must still be pending.
    EXPECT_FALSE(recorder.PumpUntilCount("closed", 1, 100ms));
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CONNECTING);
    // The two steps bracket the limit: 4.9 seconds leave the connect pending, and the further 0.1
    // makes 5.0 and ends it.
    clock->Advance(4.9);
    EXPECT_FALSE(recorder.PumpUntilCount("closed", 1, 100ms));
    clock->Advance(0.1);
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-11});
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CLOSED);
}

TEST_F(VxTcpNetworkCoreTest, CloseDuringAPendingConnectEndsAtOnceWithZero) {
    RawServer full(0);
    Platform::TcpSocket filler = Platform::TcpSocket::Create(Platform::AddressFamily::InterNetwork);
    Platform::NetAddress loopback;
    Platform::NetAddress::TryParse("127.0.0.1", loopback);
    int error = 0;
    filler.BeginConnect(loopback, full.Port(), error);
    ASSERT_NE(filler.WaitConnect(2000ms, error), Platform::ConnectProgress::Failed);

    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    connection->SetHostPort("127.0.0.1", full.Port());
    connection->Connect();
    // Makes sure the connect is really pending, so that the Close below interrupts it rather than
    // following a failure.
    EXPECT_FALSE(recorder.PumpUntilCount("closed", 1, 50ms));
    // The clock never reaches the connect limit here: Close returns only because it aborts the connect.
    connection->Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    // An end requested by the caller reports 0, even though no connection ever came up; -11 would
    // mean the attempt had failed by itself.
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CLOSED);
    EXPECT_FALSE(connection->WorkerAlive());
}

TEST_F(VxTcpNetworkCoreTest, AServerThatAcceptsAndClosesEndsWithMinus3Silently) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer peer = ConnectTo(*connection, recorder);
    peer.Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-3});
    EXPECT_EQ(recorder.events.back().msg, "thread end");
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CLOSED);
    EXPECT_EQ(connection->ClientSocket(), -1);
    // The -11 and -4 endings log an error starting with this text. An orderly close by the server
    // gives its code but no such line.
    EXPECT_EQ(log.Count(LogType::Error, "SOCKET:ReceiveThread"), 0u);
}

TEST_F(VxTcpNetworkCoreTest, AResetConnectionEndsWithMinus3AndNamesTheError) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer peer = ConnectTo(*connection, recorder);
    // Must come before Close: it makes the close send a reset instead of an orderly end. The
    // result is -3 in both cases, so only the log tells a reset from a normal close.
    peer.Socket().SetResetOnClose();
    peer.Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-3});
    EXPECT_EQ(log.Count(LogType::Error, "SOCKET: Receive with code fail code : ConnectionReset"), 1u);
}

TEST_F(VxTcpNetworkCoreTest, ConnectWhileConnectedClosesTheOldSocketAndConnectsAgain) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer first = ConnectTo(*connection, recorder);
    RawPeer second = ConnectTo(*connection, recorder);
    EXPECT_TRUE(first.WaitClosed());
    // The order is connect, closed with 0, connect. The old connection's end has to be delivered
    // before the new start, or a handler would take the late "closed" for the end of the new
    // connection.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[1].kind, "closed");
    EXPECT_EQ(recorder.events[1].result, 0);
    EXPECT_EQ(recorder.events[2].kind, "connect");
    connection->SendMessage(Frame("after"));
    const std::optional<std::vector<uint8_t>> got = second.ReadFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(Text(*got), "after");
}

TEST_F(VxTcpNetworkCoreTest, ConnectAfterTheWorkerEndedByItselfStartsANewWorker) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer first = ConnectTo(*connection, recorder);
    first.Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_FALSE(connection->WorkerAlive());
    RawPeer second = ConnectTo(*connection, recorder);
    EXPECT_TRUE(connection->IsConnect());
    // The first worker already reported its end, so connecting again must not add a second
    // "closed". Reconnecting while still connected does raise one.
    EXPECT_EQ(recorder.Count("closed"), 1u);
}

TEST_F(VxTcpNetworkCoreTest, CloseOfANeverConnectedOrEndedConnectionDoesNothing) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    connection->Close();
    connection->Dispose();
    // Absence can only be checked by waiting a while: 30 ms of pumping must bring no event,
    // neither from Close nor from Dispose.
    EXPECT_FALSE(recorder.PumpUntilCount("closed", 1, 30ms));
    EXPECT_TRUE(recorder.events.empty());

    RawPeer peer = ConnectTo(*connection, recorder);
    connection->Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    connection->Close();
    EXPECT_FALSE(recorder.PumpUntilCount("closed", 2, 30ms));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
}

// The worker ends by itself here, and the result is 0 as with Close, so handlers can't tell the
// two apart.
TEST_F(VxTcpNetworkCoreTest, CloseByManulEndsAfterTheCurrentPassWithZero) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer peer = ConnectTo(*connection, recorder);
    connection->CloseByManul();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CLOSED);
}

TEST_F(VxTcpNetworkCoreTest, APausedWorkerNeitherReadsWritesNorTimesOutAndCloseStillEndsIt) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer peer = ConnectTo(*connection, recorder);
    connection->SetGamePaused(true);
    // A pass already under way when the switch is set could still read or write. After two passes
    // the worker has surely seen the pause, and the data sent below can't slip through.
    ASSERT_TRUE(connection->WaitForPasses(2, 5s));

    ASSERT_TRUE(peer.SendAll(Frame("while paused")));
    connection->SendMessage(Frame("queued"));
    // A minute without traffic would normally make a heartbeat due; a paused worker must ignore
    // it.
    clock->Advance(60);
    ASSERT_TRUE(connection->WaitForPasses(5, 5s));
    connection->UpdateNetwork();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(recorder.events.size(), 1u);  // the connect only
    EXPECT_EQ(peer.Available(), 0);         // neither the message nor a heartbeat

    // Nothing was lost during the pause: the server's bytes waited in the socket and the client's
    // frame in the send queue. The peer's first frame must be "queued", so no overdue heartbeat
    // may jump ahead of it.
    connection->SetGamePaused(false);
    ASSERT_TRUE(recorder.PumpUntilMessages(1));
    EXPECT_EQ(Text(recorder.messages[0]), "while paused");
    const std::optional<std::vector<uint8_t>> got = peer.ReadFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(Text(*got), "queued");

    // Pauses again to show that Close gets through to a worker that is doing no socket work.
    connection->SetGamePaused(true);
    ASSERT_TRUE(connection->WaitForPasses(2, 5s));
    connection->Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
}

TEST_F(VxTcpNetworkCoreTest, ThrowingCallbacksAreLoggedAndLaterEventsAndMessagesStillArrive) {
    auto connection = Make();
    std::vector<std::string> events;
    std::vector<std::string> messages;
    // Handlers are set by hand because they have to throw. Each one records its call first, so the
    // delivery counts even though the handler fails.
    connection->SetOnConnect1([&](VxNetworkBase*, int32_t, const std::string&) {
        events.push_back("connect");
        throw std::runtime_error("connect handler broke");
    });
    connection->SetOnClosed1([&](VxNetworkBase*, int32_t result, const std::string&) {
        events.push_back("closed " + std::to_string(result));
    });
    connection->SetReceivePkgHandle1([&](const std::vector<uint8_t>& bytes) {
        messages.push_back(Text(bytes));
        // Only the first message throws; "second" then proves that the exception doesn't drop the
        // rest of the batch.
        if (Text(bytes) == "first") {
            throw std::runtime_error("message handler broke");
        }
    });
    connection->SetHostPort("127.0.0.1", server.Port());
    connection->Connect();
    std::optional<RawPeer> peer = server.Accept();
    ASSERT_TRUE(peer);
    std::vector<uint8_t> frames = Frame("first");
    const std::vector<uint8_t> next = Frame("second");
    frames.insert(frames.end(), next.begin(), next.end());
    ASSERT_TRUE(peer->SendAll(frames));
    peer->Close();
    // Messages are checked with no further pumping, so both must have been delivered by the time
    // "closed" arrives, although the server closed right after sending.
    ASSERT_TRUE(PumpUntil(*connection, [&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "closed -3"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log.Count(LogType::Error, "Got the fucking exception :connect handler broke"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "Got the fucking exception :message handler broke"), 1u);
}

TEST_F(VxTcpNetworkCoreTest, APoorNetworkCallbackThatReconnectsGetsTheOldCloseInTheNextFrame) {
    auto connection = Make();
    // With an interval of 1000 ms, each one-second advance below makes a heartbeat due. The server
    // never answers, which leads to the warning.
    connection->SetTickParam(6, 1000);
    ConnectionRecorder recorder(*connection);
    bool reconnected = false;
    connection->SetOnPoorNetWarning1([&](VxNetworkBase* sender, int32_t result, const std::string& msg) {
        recorder.events.push_back({"poor", result, msg});
        // Reconnects once only, so a further warning can't replace the new connection as well.
        if (!reconnected) {
            reconnected = true;
            sender->Connect();
        }
    });
    RawPeer first = ConnectTo(*connection, recorder);
    for (int second = 1; second <= 3; ++second) {
        clock->Advance(1.0);
        // Lets the worker handle each second on its own; otherwise it might see a single jump of
        // three seconds.
        ASSERT_TRUE(connection->WaitForPasses(3, 5s));
    }
    // A single call, not PumpUntil: the test is about which frame an event arrives in, and pumping
    // until a condition holds would blur that boundary.
    connection->UpdateNetwork();
    ASSERT_TRUE(reconnected);
    EXPECT_EQ(recorder.Results("poor"), std::vector<int>{2});
    EXPECT_EQ(recorder.Count("closed"), 0u);  // raised during the callback: delivered next frame

    // The callback has already called Connect, so the connection is accepted here directly rather
    // than through ConnectTo, which would connect once more.
    std::optional<RawPeer> second = server.Accept();
    ASSERT_TRUE(second);
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 2));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
    EXPECT_TRUE(first.WaitClosed());
}

TEST_F(VxTcpNetworkCoreTest, PartialWritesContinueUntilAStalledReaderHasEveryByteInOrder) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer peer = ConnectTo(*connection, recorder);
    // A small receive window against 10 frames of 1 MiB each makes the kernel refuse part of the
    // data, which forces partial writes.
    peer.Socket().SetReceiveBufferSize(64 * 1024);
    constexpr int COUNT = 10;
    constexpr size_t SIZE = 1 << 20;
    for (int i = 0; i < COUNT; ++i) {
        // Each frame has its own letter, 'a' to 'j', so swapped frames or a write resumed at the
        // wrong offset would show up in the text.
        std::string body(SIZE, static_cast<char>('a' + i));
        connection->SendMessage(Frame(body));
    }
    ASSERT_TRUE(connection->WaitForPasses(5, 5s));
    // The kernel's buffers are full and frames wait, yet the main thread went on: SendMessage never
    // waits for the socket.
    EXPECT_FALSE(connection->MSendMsgQueue().Empty());

    for (int i = 0; i < COUNT; ++i) {
        const std::optional<std::vector<uint8_t>> got = peer.ReadFrame(10s);
        ASSERT_TRUE(got) << "frame " << i;
        ASSERT_EQ(got->size(), SIZE);
        EXPECT_EQ(Text(*got), std::string(SIZE, static_cast<char>('a' + i))) << "frame " << i;
    }
    EXPECT_TRUE(connection->IsConnect());
    // The offset into a partly written frame is back at 0 once the last frame is out.
    EXPECT_EQ(connection->MCurrentOffset(), 0);
    connection->Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
}

TEST_F(VxTcpNetworkCoreTest, AFrameLargerThanTheReceiveBufferEndsWithMinus4) {
    auto connection = Make(64);
    ConnectionRecorder recorder(*connection);
    RawPeer peer = ConnectTo(*connection, recorder);
    // The largest frame that fits: 60 payload bytes in a 64-byte buffer.
    ASSERT_TRUE(peer.SendAll(Frame(std::string(60, 'x'))));
    ASSERT_TRUE(recorder.PumpUntilMessages(1));
    EXPECT_EQ(recorder.messages[0].size(), 60u);

    // 61 payload bytes plus the 4-byte length make 65, one more than the buffer holds. The worker
    // can't skip such a frame and ends the connection.
    std::vector<uint8_t> tooBig = Frame(std::string(61, 'y'));
    ASSERT_TRUE(peer.SendAll(tooBig));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-4});
    EXPECT_EQ(log.Count(LogType::Error, "Receive from sever no enough buff size:64"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "SOCKET:ReceiveThread code .. SocketReadErrorExcept_4"), 1u);
    // Still just the 60-byte message: no part of the oversized frame reaches the handler.
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST_F(VxTcpNetworkCoreTest, ASendWithoutAConnectionIsLoggedAndDropped) {
    auto connection = Make();
    connection->SendMessage(Frame("nowhere"));
    EXPECT_EQ(log.Count(LogType::Error, "SendMessage failed, message dropped"), 1u);
    // The message isn't kept for a later connection; the caller has to send it again after
    // connecting.
    EXPECT_TRUE(connection->MSendMsgQueue().Empty());
}

TEST_F(VxTcpNetworkCoreTest, DisposeStopsTheWorkerAndDropsQueuedMessages) {
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    RawPeer peer = ConnectTo(*connection, recorder);
    // The pause keeps the frame in the queue, so Dispose really has something to drop.
    connection->SetGamePaused(true);
    ASSERT_TRUE(connection->WaitForPasses(2, 5s));
    connection->SendMessage(Frame("never sent"));
    connection->Dispose();
    // Checked without pumping: the worker must be gone when Dispose returns. The "closed" event,
    // however, still waits for the next pump.
    EXPECT_FALSE(connection->WorkerAlive());
    EXPECT_TRUE(connection->MSendMsgQueue().Empty());
    EXPECT_TRUE(peer.WaitClosed());
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
}

}  // namespace
