// How a connection becomes usable, against a loopback peer that plays the server byte by byte: OnConnect
// reaches the scripts before any message of its session, IsConnect waits for the session key, and a
// frame header that announces more than the receive buffer can ever hold ends the connection at once.
// The clock never moves here, so nothing ends by the heartbeat's rules.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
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

const std::string SESSION_KEY = "k3y-for-testing!";

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

class VxTcpNetworkSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { ConnectionKeys::Shared().Install(); }
    void TearDown() override { SocketCrypto::SetDisable(false); }

    std::shared_ptr<VxTcpNetwork> Make(bool plaintext, int receiveBuffer = 4096) {
        SocketCrypto::SetDisable(plaintext);
        auto connection = std::make_shared<VxTcpNetwork>(2097152, receiveBuffer, clock);
        connection->SetTickMsgCopy(Frame("tick"));
        return connection;
    }

    // Starts connecting and takes the connection on the server's side.
    std::optional<RawPeer> Open(VxTcpNetwork& connection) {
        connection.SetHostPort("127.0.0.1", server.Port());
        connection.Connect();
        return server.Accept();
    }

    // A server frame of the session: its body encrypted under the session key.
    static std::vector<uint8_t> Sealed(std::string_view body) {
        const Platform::Crypto::AesCbc aes(BytesOf(SESSION_KEY), BytesOf(ConnectionKeys::Shared().iv));
        return FrameHeader::Frame(aes.Encrypt(BytesOf(body)));
    }

    // What the server sends first and then: the key frame and sealed messages, or plain frames.
    static std::vector<uint8_t> Opening(bool plaintext, const std::vector<std::string>& messages) {
        std::vector<uint8_t> bytes =
            plaintext ? std::vector<uint8_t>{} : ConnectionKeys::Shared().KeyFrame(SESSION_KEY);
        for (const std::string& message : messages) {
            const std::vector<uint8_t> frame = plaintext ? Frame(message) : Sealed(message);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        return bytes;
    }

    TestSupport::LogCapture log;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    RawServer server;
};

struct EarlyMessageCase {
    const char* name;
    bool plaintext;
    bool serverCloses;
};

void PrintTo(const EarlyMessageCase& c, std::ostream* os) {
    *os << c.name;
}

class VxTcpNetworkEarlyMessageTest : public VxTcpNetworkSessionTest,
                                     public ::testing::WithParamInterface<EarlyMessageCase> {};

// The server speaks the moment the session starts, and everything has arrived before the first frame
// pump: the scripts still see OnConnect first, then the messages in order, then the close.
TEST_P(VxTcpNetworkEarlyMessageTest, ReachesTheScriptAfterOnConnect) {
    const EarlyMessageCase& c = GetParam();
    auto connection = Make(c.plaintext);
    ConnectionRecorder recorder(*connection);
    std::optional<RawPeer> peer = Open(*connection);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(peer->SendAll(Opening(c.plaintext, {"first", "second"})));
    if (c.serverCloses) {
        peer->Close();
    }
    // No frame pump until the worker has queued both messages (and, when the server closed, ended).
    for (int i = 0; i < 500 && (connection->MReceiveMsgQueue().Count() < 2 ||
                                (c.serverCloses && connection->WorkerAlive()));
         ++i) {
        connection->WaitForPasses(1, 10ms);
    }
    ASSERT_EQ(connection->MReceiveMsgQueue().Count(), 2u);
    connection->UpdateNetwork();
    std::vector<std::string> expected = {"connect 0", "msg first", "msg second"};
    if (c.serverCloses) {
        expected.push_back("closed -3");
    }
    EXPECT_EQ(recorder.order, expected);
}

INSTANTIATE_TEST_SUITE_P(Sessions, VxTcpNetworkEarlyMessageTest,
                         ::testing::Values(EarlyMessageCase{"keyed", false, false},
                                           EarlyMessageCase{"keyed_then_closed", false, true},
                                           EarlyMessageCase{"plaintext", true, false},
                                           EarlyMessageCase{"plaintext_then_closed", true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The same with the frame loop running while the session comes up, so that the connect event and the
// messages arrive at every moment of a pump.
TEST_F(VxTcpNetworkSessionTest, OnConnectComesFirstWhateverMomentOfTheFrameTheSessionStarts) {
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const bool plaintext = round % 2 == 0;
        auto connection = Make(plaintext);
        ConnectionRecorder recorder(*connection);
        std::optional<RawPeer> peer = Open(*connection);
        ASSERT_TRUE(peer);
        ASSERT_TRUE(peer->SendAll(Opening(plaintext, {"hello"})));
        ASSERT_TRUE(recorder.PumpUntilMessages(1));
        EXPECT_EQ(recorder.order, (std::vector<std::string>{"connect 0", "msg hello"}));
    }
}

TEST_F(VxTcpNetworkSessionTest, IsConnectTurnsTrueOnlyWhenTheSessionKeyIsAccepted) {
    auto connection = Make(false);
    ConnectionRecorder recorder(*connection);
    std::optional<RawPeer> peer = Open(*connection);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(connection->WaitForPasses(3, 5s));
    EXPECT_EQ(connection->MStatus(), SOCKSTAT::CONNECTED);
    EXPECT_FALSE(connection->IsConnect()) << "connected at TCP level only";

    // A key frame that does not decrypt leaves the connection unusable.
    ASSERT_TRUE(peer->SendAll(FrameHeader::Frame(std::vector<uint8_t>(256, 0x5A))));
    ASSERT_TRUE(
        PumpUntil(*connection, [&] { return log.Count(LogType::Error, "Tcp receive package err") > 0; }));
    EXPECT_FALSE(connection->IsConnect());
    EXPECT_EQ(recorder.Count("connect"), 0u);

    auto keyed = Make(false);
    ConnectionRecorder keyedRecorder(*keyed);
    std::optional<RawPeer> keyedPeer = Open(*keyed);
    ASSERT_TRUE(keyedPeer);
    ASSERT_TRUE(keyed->WaitForPasses(3, 5s));
    EXPECT_FALSE(keyed->IsConnect());
    ASSERT_TRUE(keyedPeer->SendAll(ConnectionKeys::Shared().KeyFrame(SESSION_KEY)));
    ASSERT_TRUE(PumpUntil(*keyed, [&] { return keyed->IsConnect(); }));
    ASSERT_TRUE(keyedRecorder.PumpUntilCount("connect", 1));

    // And false again as soon as the connection goes.
    keyedPeer->Close();
    ASSERT_TRUE(keyedRecorder.PumpUntilCount("closed", 1));
    EXPECT_FALSE(keyed->IsConnect());
}

struct OversizeCase {
    const char* name;
    bool plaintext;
    std::vector<uint8_t> bytes;
    int64_t announced;  // the frame's bytes in all, header included
    size_t messagesBefore;
};

void PrintTo(const OversizeCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint8_t> Header(uint32_t length) {
    std::vector<uint8_t> header(4);
    FrameHeader::Write(header.data(), length);
    return header;
}

const std::vector<uint8_t> HTTP_REPLY = BytesOf("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");

class VxTcpNetworkOversizeTest : public VxTcpNetworkSessionTest,
                                 public ::testing::WithParamInterface<OversizeCase> {};

// A peer that is no game server (an HTTP server at its address) or a header that announces more than the
// 4096-byte buffer holds: the frame could never complete, so the connection ends at once with -4 instead
// of waiting for the heartbeat's 18 seconds. Messages before it still arrive.
TEST_P(VxTcpNetworkOversizeTest, EndsAtOnceWithMinus4) {
    const OversizeCase& c = GetParam();
    auto connection = Make(c.plaintext);
    ConnectionRecorder recorder(*connection);
    std::optional<RawPeer> peer = Open(*connection);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(peer->SendAll(c.bytes));
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{-4});
    EXPECT_EQ(log.Count(LogType::Error, "Receive from sever no enough buff size:4096, a frame of " +
                                            std::to_string(c.announced) + " bytes announced"),
              1u);
    EXPECT_EQ(log.Count(LogType::Error, "SOCKET:ReceiveThread code .. SocketReadErrorExcept_4"), 1u);
    EXPECT_TRUE(peer->WaitClosed());
    EXPECT_EQ(recorder.messages.size(), c.messagesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, VxTcpNetworkOversizeTest,
    ::testing::Values(
        // "HTTP" read as a length is 1,213,486,160 bytes.
        OversizeCase{"http_reply_plaintext", true, HTTP_REPLY, 0x48545450LL + 4, 0},
        OversizeCase{"http_reply_instead_of_the_key", false, HTTP_REPLY, 0x48545450LL + 4, 0},
        OversizeCase{"all_ones", true, Header(0xFFFFFFFFu), 0xFFFFFFFFLL + 4, 0},
        OversizeCase{"one_byte_too_many", true, Concat({Header(4093), BytesOf("abc")}), 4097, 0},
        OversizeCase{"after_a_good_message", true, Concat({Frame("ok"), Header(1u << 30)}), (1LL << 30) + 4,
                     1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The largest frame the buffer can hold is still received.
TEST_F(VxTcpNetworkSessionTest, AFrameThatFillsTheBufferExactlyArrives) {
    auto connection = Make(true);
    ConnectionRecorder recorder(*connection);
    std::optional<RawPeer> peer = Open(*connection);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 1));
    // Sent in two parts, so that its header arrives first and is judged alone.
    const std::vector<uint8_t> frame = Frame(std::string(4092, 'f'));
    ASSERT_TRUE(peer->SendAll(std::span(frame).first(10)));
    ASSERT_TRUE(connection->WaitForPasses(3, 5s));
    ASSERT_TRUE(peer->SendAll(std::span(frame).subspan(10)));
    ASSERT_TRUE(recorder.PumpUntilMessages(1));
    EXPECT_EQ(recorder.messages[0].size(), 4092u);
    EXPECT_EQ(recorder.Count("closed"), 0u);
}

}  // namespace
