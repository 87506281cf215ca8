// The keyed connection end to end: against the dev game server (an independent implementation of the
// server side) and against a loopback peer that checks the wire form, including every bad input a server
// can send. The clock is driven by hand, so the 18-second heartbeat rules take milliseconds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "../../tools/devserver/dev_protocol.h"
#include "base/exceptions.h"
#include "network/frame_header.h"
#include "network/socket_crypto.h"
#include "network/vx_tcp_network.h"
#include "network/vx_tcp_network_support.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/engine/clock.h"
#include "support/bytes.h"
#include "support/log_capture.h"

using namespace Framework::Network;
using namespace NetworkTest;
using DevServer::DevCommand;
using Platform::LogType;
using TestSupport::BytesOf;

namespace {

// Runs a keyed VxTcpNetwork against a dev server process or a hand-played loopback peer and checks
// the events and messages that reach the main thread. A test makes a connection, attaches a
// ConnectionRecorder, connects, then sends commands that make the server answer or misbehave and
// pumps until the recorder has seen the outcome. Time moves only through the shared manual clock,
// so a timeout test has to advance it, let the worker thread pass and call UpdateNetwork before it
// checks anything. The end of a connection arrives as a "closed" event whose result tells the
// cause, such as -9 for silence.
class VxTcpNetworkCryptoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The crypto switch is static and outlives a test, so it is set here rather than taken as
        // found.
        SocketCrypto::SetDisable(false);
        ConnectionKeys::Shared().Install();
    }

    std::shared_ptr<VxTcpNetwork> Make(int receiveBuffer = 1 << 20) {
        // Each connection of a test reads the same clock, so one Advance moves them all. The 1 MiB
        // default buffer leaves room for the 64 KiB echo; one test passes 1024 to make a frame too
        // big.
        auto connection = std::make_shared<VxTcpNetwork>(2097152, receiveBuffer, clock);
        // This has to come before Connect, which throws in keyed mode when no heartbeat frame is
        // set.
        connection->SetTickMsgCopy(DevCommand::Ping());
        return connection;
    }

    // Connects to the dev server and waits until the key step raised OnConnect.
    void ConnectKeyed(VxTcpNetwork& connection, ConnectionRecorder& recorder, const DevServerProcess& dev) {
        connection.SetHostPort("127.0.0.1", dev.Port());
        connection.Connect();
        // A fatal assertion leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_TRUE(recorder.PumpUntilCount("connect", 1)) << dev.ErrorOutput();
    }

    // Moves the clock on and lets the worker act on the new time.
    void Step(VxTcpNetwork& connection, double seconds) {
        clock->Advance(seconds);
        // A step that reaches the silence limit ends the worker, which then makes no more passes;
        // the second condition accepts that case.
        ASSERT_TRUE(connection.WaitForPasses(3, 5s) || !connection.WorkerAlive());
        connection.UpdateNetwork();
    }

    // Six silent intervals of the defaults.
    void RunSilentIntervals(VxTcpNetwork& connection) {
        // Six steps of 3.0 s make the default limit of 18 s. Going one interval at a time gives
        // the worker passes at each boundary, so every warning is raised in its turn.
        for (int i = 0; i < 6; ++i) {
            ASSERT_NO_FATAL_FAILURE(Step(connection, 3.0));
        }
    }

    TestSupport::LogCapture log;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
};

TEST_F(VxTcpNetworkCryptoTest, MessagesRoundTripThroughTheDevServer) {
    DevServerProcess dev(false);
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    EXPECT_EQ(recorder.events[0].msg, "Connect successfully");

    connection->SendMessage(DevCommand::Echo("hello"));
    connection->SendMessage(DevCommand::Spin(25));
    // Cut to a byte, i * 7 runs through all 256 values, as 7 is odd: 0, 7, 14 up to 252, then 3.
    // The body thus holds zero bytes and bytes above 127, which would show any handling as text.
    std::string big(65536, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7);
    }
    connection->SendMessage(DevCommand::Echo(big));
    ASSERT_TRUE(recorder.PumpUntilMessages(3)) << dev.ErrorOutput();
    // Replies come back in the order of the requests. The first byte tells the kind, E for an echo
    // and R for a spin, and the rest is the payload.
    EXPECT_EQ(Text(recorder.messages[0]), "Ehello");
    const std::string spin = Text(recorder.messages[1]);
    EXPECT_EQ(spin.substr(0, 11), "R{\"reels\":[");
    EXPECT_NE(spin.find("\"bet\":25"), std::string::npos);
    EXPECT_EQ(Text(recorder.messages[2]), "E" + big);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// A demonstration server makes every Nth spin a win: three equal symbols from the left, paid as the bet
// times the run.
TEST_F(VxTcpNetworkCryptoTest, TheDevServerCanMakeEveryNthSpinAWin) {
    DevServerProcess dev(false, {"--win-every", "2"});
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    for (int i = 0; i < 4; ++i) {
        connection->SendMessage(DevCommand::Spin(10));
    }
    ASSERT_TRUE(recorder.PumpUntilMessages(4)) << dev.ErrorOutput();
    // With a win on every second spin, the winners among four are the second and the fourth, at
    // indices 1 and 3.
    for (size_t i : {1u, 3u}) {
        // The leading R has to go before the rest parses as JSON.
        const nlohmann::json spin = nlohmann::json::parse(Text(recorder.messages[i]).substr(1));
        const auto& reels = spin["reels"];
        EXPECT_EQ(reels[1], reels[0]) << spin.dump();
        EXPECT_EQ(reels[2], reels[0]) << spin.dump();
        // A bet of 10 times a run of at least three symbols pays 30. A longer run pays more, hence
        // a lower bound and not an exact value.
        EXPECT_GE(spin["win"].get<int>(), 30) << spin.dump();
    }
}

TEST_F(VxTcpNetworkCryptoTest, TwoKeyedConnectionsAtOnceEachKeepTheirOwnKey) {
    DevServerProcess dev(false);
    auto first = Make();
    auto second = Make();
    ConnectionRecorder firstRecorder(*first);
    ConnectionRecorder secondRecorder(*second);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*first, firstRecorder, dev));
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*second, secondRecorder, dev));
    // Both key steps are complete before the first echo, so a key kept in state common to both
    // connections would already have been replaced when the first one uses it.
    for (int i = 0; i < 5; ++i) {
        first->SendMessage(DevCommand::Echo("one" + std::to_string(i)));
        second->SendMessage(DevCommand::Echo("two" + std::to_string(i)));
    }
    ASSERT_TRUE(firstRecorder.PumpUntilMessages(5));
    ASSERT_TRUE(secondRecorder.PumpUntilMessages(5));
    // The fifth reply carrying the number 4 also shows that each connection kept its own order.
    EXPECT_EQ(Text(firstRecorder.messages[4]), "Eone4");
    EXPECT_EQ(Text(secondRecorder.messages[4]), "Etwo4");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(VxTcpNetworkCryptoTest, TheWireCarriesCiphertextFramesAndTheScriptHeaderNeverLeaves) {
    RawServer server;
    auto connection = Make();
    // Replaces the ping that Make set, so that the decrypted heartbeat can be compared with a
    // known text.
    connection->SetTickMsgCopy(Frame("tick"));
    ConnectionRecorder recorder(*connection);
    connection->SetHostPort("127.0.0.1", server.Port());
    connection->Connect();
    std::optional<RawPeer> peer = server.Accept();
    ASSERT_TRUE(peer);

    // Connected at TCP level, but not usable before the key.
    ASSERT_TRUE(connection->WaitForPasses(3, 5s));
    connection->UpdateNetwork();
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CONNECTED);
    EXPECT_FALSE(connection->IsConnect());
    // The passes and the update above give a connect event raised too early the chance to show;
    // without them an empty list would prove nothing.
    EXPECT_TRUE(recorder.events.empty());

    const std::string key = "k3y-for-testing!";
    const Platform::Crypto::RsaPrivateKey rsa =
        Platform::Crypto::RsaPrivateKey::FromXml(ConnectionKeys::Shared().privateKeyXml);
    // The key goes out RSA encrypted as the payload of an ordinary length-prefixed frame. Only
    // when the worker has decrypted it does the connect event follow.
    ASSERT_TRUE(peer->SendAll(FrameHeader::Frame(rsa.EncryptPkcs1(BytesOf(key)))));
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 1));
    EXPECT_TRUE(connection->IsConnect());
    // The peer's own cipher, built from the same key and iv, stands for the server in both
    // directions from here on.
    const Platform::Crypto::AesCbc aes(BytesOf(key), BytesOf(ConnectionKeys::Shared().iv));

    // A 1-byte body: a 16-byte ciphertext in a 20-byte frame, whatever the script's header said.
    connection->SendMessage(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 'x'});
    std::optional<std::vector<uint8_t>> wire = peer->ReadExactly(20);
    ASSERT_TRUE(wire);
    EXPECT_EQ(FrameHeader::Read(wire->data()), 16u);
    // ReadExactly returns the raw bytes, so the 4-byte header is skipped before decrypting.
    EXPECT_EQ(Text(aes.Decrypt(std::span(*wire).subspan(4))), "x");

    // A 16-byte body gives 32 + 4 bytes; identical bodies give identical frames.
    const std::vector<uint8_t> sixteen = Frame("0123456789abcdef");
    connection->SendMessage(sixteen);
    connection->SendMessage(sixteen);
    // Padding adds at least one byte, so a body that already fills a block grows by a whole one:
    // 16 + 16 = 32, and the header makes 36.
    const std::optional<std::vector<uint8_t>> a = peer->ReadExactly(36);
    const std::optional<std::vector<uint8_t>> b = peer->ReadExactly(36);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(FrameHeader::Read(a->data()), 32u);
    // The frames are equal because both start from the same iv and no cipher state is carried over
    // from the first to the second.
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(Text(aes.Decrypt(std::span(*a).subspan(4))), "0123456789abcdef");

    // The heartbeat goes out in its wire form.
    ASSERT_NO_FATAL_FAILURE(Step(*connection, 3.0));
    // ReadFrame hands back the payload without its header, so it can be decrypted as it is, unlike
    // the results of ReadExactly above.
    const std::optional<std::vector<uint8_t>> tick = peer->ReadFrame();
    ASSERT_TRUE(tick);
    EXPECT_EQ(Text(aes.Decrypt(*tick)), "tick");

    // Received payloads reach the script decrypted and without any header.
    ASSERT_TRUE(peer->SendAll(FrameHeader::Frame(aes.Encrypt(BytesOf("reply")))));
    ASSERT_TRUE(recorder.PumpUntilMessages(1));
    EXPECT_EQ(Text(recorder.messages[0]), "reply");
}

TEST_F(VxTcpNetworkCryptoTest, AServerThatNeverSendsTheKeyIsClosedWithMinus9AndGetsNoHeartbeat) {
    RawServer server;
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    connection->SetHostPort("127.0.0.1", server.Port());
    connection->Connect();
    std::optional<RawPeer> peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(connection->WaitForPasses(2, 5s));  // the connect has completed: silence counts from here
    ASSERT_NO_FATAL_FAILURE(RunSilentIntervals(*connection));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
    // The result counts the silent intervals before the one now ending: 2 at 9 s, 3 at 12 s, 4 at
    // 15 s and 5 at 18 s, just before the close. The first two intervals pass without a warning.
    EXPECT_EQ(recorder.Results("poor"), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(recorder.Count("connect"), 0u);
    EXPECT_TRUE(peer->WaitClosed());
    // Checked after the peer has seen the close, when nothing more can be on its way. Zero bytes
    // means that the intervals were counted but no heartbeat was sent without a key.
    EXPECT_EQ(peer->Available(), 0);
}

// One way for the server to spoil the key step. The name becomes part of the test name, so it may
// hold only letters, digits and underscores.
struct BadKeyCase {
    const char* name;
    std::vector<std::string> serverArguments;
};

class VxTcpNetworkBadKeyTest : public VxTcpNetworkCryptoTest,
                               public ::testing::WithParamInterface<BadKeyCase> {};

TEST_P(VxTcpNetworkBadKeyTest, TheKeyStepFailsIsLoggedAndTheSilenceEndsTheConnection) {
    DevServerProcess dev(false, GetParam().serverArguments);
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    connection->SetHostPort("127.0.0.1", dev.Port());
    connection->Connect();
    // A failed key step raises no event, so the error line in the log is the only sign to wait
    // for.
    ASSERT_TRUE(PumpUntil(*connection, [&] {
        return log.Count(LogType::Error, "Tcp receive package err : ") > 0;
    })) << dev.ErrorOutput();
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CONNECTED);
    EXPECT_FALSE(connection->IsConnect());
    // A message sent before the key is in place must bring no reply; the empty message list at the
    // end checks this.
    connection->SendMessage(DevCommand::Echo("too early"));
    // The clock has not moved since the connect, so the full 18 s still lie ahead and the bad
    // frame shortens nothing.
    ASSERT_NO_FATAL_FAILURE(RunSilentIntervals(*connection));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
    EXPECT_EQ(recorder.Count("connect"), 0u);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(log.Count(LogType::Error, "Tcp receive package err : "), 1u);
}

// A 10-byte and a 20-byte key lie on either side of the 16 bytes used above, and neither is a
// valid AES key length (16, 24 or 32).
INSTANTIATE_TEST_SUITE_P(Faults, VxTcpNetworkBadKeyTest,
                         ::testing::Values(BadKeyCase{"garbage", {"--key-frame", "garbage"}},
                                           BadKeyCase{"short_key", {"--key-length", "10"}},
                                           BadKeyCase{"long_key", {"--key-length", "20"}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Without a heartbeat frame the key step could never complete and silence would never be counted: the
// connection would hang for good. Connect refuses at once and starts nothing.
TEST_F(VxTcpNetworkCryptoTest, ConnectWithoutAUsableHeartbeatFrameIsRefused) {
    RawServer server;
    // No frame set at all, an empty one, and one a byte shorter than the 4-byte header. The
    // refusal belongs to keyed mode: with crypto off, a connection without a heartbeat frame does
    // connect.
    const std::optional<std::vector<uint8_t>> heartbeats[] = {std::nullopt, std::vector<uint8_t>{},
                                                              std::vector<uint8_t>{0, 0, 0}};
    for (const std::optional<std::vector<uint8_t>>& heartbeat : heartbeats) {
        SCOPED_TRACE(heartbeat ? std::to_string(heartbeat->size()) + " bytes" : "none");
        auto connection = std::make_shared<VxTcpNetwork>(2097152, 4096, clock);
        ConnectionRecorder recorder(*connection);
        if (heartbeat) {
            connection->SetTickMsgCopy(*heartbeat);
        }
        connection->SetHostPort("127.0.0.1", server.Port());
        try {
            connection->Connect();
            // This failure is not fatal, so the checks below still run and show what an accepted
            // Connect left behind.
            ADD_FAILURE() << "Connect was accepted";
        } catch (const System::InvalidOperationException& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr("SetTickMsgCopy"));
        }
        EXPECT_FALSE(connection->WorkerAlive());
        EXPECT_EQ(connection->MStatus(), SOCKSTAT::CLOSED);
        // Showing that nothing happens takes some real waiting time; short limits keep the three
        // rounds quick.
        EXPECT_FALSE(server.Accept(50ms).has_value());
        EXPECT_FALSE(recorder.PumpUntilCount("closed", 1, 20ms));
        EXPECT_TRUE(recorder.events.empty());
    }
}

// The request is a command that makes the dev server answer with the faulty frame, so the fault
// arrives on a connection that already has its key.
struct BadPayloadCase {
    const char* name;
    std::vector<uint8_t> request;
};

class VxTcpNetworkBadPayloadTest : public VxTcpNetworkCryptoTest,
                                   public ::testing::WithParamInterface<BadPayloadCase> {};

TEST_P(VxTcpNetworkBadPayloadTest, IsLoggedAndDroppedAndTheConnectionGoesOn) {
    DevServerProcess dev(false);
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    connection->SendMessage(GetParam().request);
    // The echo follows the fault on the same stream. If it is the first and only message, the bad
    // frame was neither delivered nor allowed to upset the framing of the next one.
    connection->SendMessage(DevCommand::Echo("still here"));
    ASSERT_TRUE(recorder.PumpUntilMessages(1));
    EXPECT_EQ(Text(recorder.messages[0]), "Estill here");
    EXPECT_EQ(log.Count(LogType::Error, "Tcp receive package err : "), 1u);
    EXPECT_TRUE(connection->IsConnect());
}

// Garbage of 33 and 47 bytes is one more and one less than a whole number of 16-byte blocks (32
// and 48), and an empty frame has no block to take padding from.
INSTANTIATE_TEST_SUITE_P(Faults, VxTcpNetworkBadPayloadTest,
                         ::testing::Values(BadPayloadCase{"bad_padding", DevCommand::BadPadding()},
                                           BadPayloadCase{"garbage_frame", DevCommand::GarbageFrame(33)},
                                           BadPayloadCase{"empty_frame", DevCommand::GarbageFrame(0)},
                                           BadPayloadCase{"unaligned_garbage", DevCommand::GarbageFrame(47)}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(VxTcpNetworkCryptoTest, GarbageBytesOutsideAnyFrameNeverCrashAndCloseStillWorks) {
    DevServerProcess dev(false, {"--seed", "7"});
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    // Bytes sent outside a frame are read as if they began with a header. The reply to the echo
    // may then be swallowed as the body of an announced frame, so the test does not wait for it.
    connection->SendMessage(DevCommand::RawBytes(4096));
    connection->SendMessage(DevCommand::Echo("after garbage"));
    // A header the garbage makes up that announces more than the buffer holds ends the worker at once.
    ASSERT_TRUE(connection->WaitForPasses(10, 5s) || !connection->WorkerAlive());
    connection->UpdateNetwork();
    connection->Close();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    // Only the first closed event counts. If the worker had already ended with -4, the later Close
    // does not change that result.
    const int result = recorder.Results("closed")[0];
    // Either the stream is still waiting for an announced frame (closed on request) or the garbage
    // announced more than the buffer holds.
    EXPECT_TRUE(result == 0 || result == -4) << result;
}

TEST_F(VxTcpNetworkCryptoTest, AFrameAnnouncingMoreThanTheReceiveBufferEndsWithMinus4) {
    DevServerProcess dev(false);
    auto connection = Make(1024);
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    // The frame announces 5000 bytes but only 2000 follow, so it never becomes complete. The close
    // must therefore come from the announced length against the 1024-byte buffer, not from a full
    // frame.
    connection->SendMessage(DevCommand::TruncatedFrame(5000, 2000));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-4});
    EXPECT_EQ(log.Count(LogType::Error, "Receive from sever no enough buff size:1024"), 1u);
}

TEST_F(VxTcpNetworkCryptoTest, AHalfFrameThenSilenceIsNeverDeliveredAndEndsWithMinus9) {
    DevServerProcess dev(false);
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    // Moving to 1 s first sets the arrival of the half frame apart from the connect at time 0.
    clock->Advance(1.0);
    connection->SendMessage(DevCommand::TruncatedFrame(100, 50));
    // The half frame's arrival shows as the time of the last received data.
    ASSERT_TRUE(PumpUntil(*connection, [&] { return connection->MCurrentTime() == 10'000'000; }));
    ASSERT_NO_FATAL_FAILURE(RunSilentIntervals(*connection));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(VxTcpNetworkCryptoTest, AServerThatClosesEndsWithMinus3) {
    DevServerProcess dev(false);
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    connection->SendMessage(DevCommand::CloseNow());
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-3});

    // The second case closes right after the accept, before any key. The result is the same -3,
    // but no connect event comes before it.
    DevServerProcess closing(false, {"--accept-close"});
    auto other = Make();
    ConnectionRecorder otherRecorder(*other);
    other->SetHostPort("127.0.0.1", closing.Port());
    other->Connect();
    ASSERT_TRUE(otherRecorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(otherRecorder.Results("closed"), std::vector<int>{-3});
    EXPECT_EQ(otherRecorder.Count("connect"), 0u);
}

TEST_F(VxTcpNetworkCryptoTest, AServerThatStopsReadingNeverBlocksTheMainThread) {
    DevServerProcess dev(false);
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    connection->SendMessage(DevCommand::StopReading());
    // The X confirms that the server has taken the command, so everything sent after it meets a
    // reader that has stopped.
    ASSERT_TRUE(recorder.PumpUntilMessages(1));
    EXPECT_EQ(Text(recorder.messages[0]), "X");
    // 24 echoes of 1 MiB are meant to be more than the socket buffers of both ends take in, so
    // that frames stay in the queue.
    const std::string body(1 << 20, 'z');
    for (int i = 0; i < 24; ++i) {
        connection->SendMessage(DevCommand::Echo(body));
        connection->UpdateNetwork();
    }
    ASSERT_TRUE(connection->WaitForPasses(5, 5s));
    // Frames wait for a reader that never comes, while the main thread goes on.
    EXPECT_FALSE(connection->MSendMsgQueue().Empty());
    ASSERT_NO_FATAL_FAILURE(RunSilentIntervals(*connection));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    // Only received bytes prove the server alive. Frames waiting to go out do not hold off the
    // silence limit.
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
}

TEST_F(VxTcpNetworkCryptoTest, AnsweredHeartbeatsKeepTheConnectionAndAQuietServerLosesIt) {
    DevServerProcess dev(false);
    auto connection = Make();
    ConnectionRecorder recorder(*connection);
    ASSERT_NO_FATAL_FAILURE(ConnectKeyed(*connection, recorder, dev));
    // Eight intervals are 24 s, past the 18 s limit, so the connection survives only because each
    // pong starts the count again.
    for (size_t i = 1; i <= 8; ++i) {
        ASSERT_NO_FATAL_FAILURE(Step(*connection, 3.0));
        // The pong must be in before the clock moves again, or the next interval could count as
        // silent.
        ASSERT_TRUE(recorder.PumpUntilMessages(i)) << "pong " << i;
        EXPECT_EQ(Text(recorder.messages.back()), "P");
    }
    EXPECT_TRUE(connection->IsConnect());
    EXPECT_EQ(recorder.Count("poor"), 0u);

    connection->SendMessage(DevCommand::Quiet());
    // Eight pongs and the Q make nine. Waiting for the Q makes sure that the server is quiet
    // before the silent intervals begin.
    ASSERT_TRUE(recorder.PumpUntilMessages(9));
    EXPECT_EQ(Text(recorder.messages.back()), "Q");
    ASSERT_NO_FATAL_FAILURE(RunSilentIntervals(*connection));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-9});
    EXPECT_EQ(recorder.Results("poor"), (std::vector<int>{2, 3, 4, 5}));
}

}  // namespace
