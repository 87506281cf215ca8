// The network manager on a running engine: it owns the connections it creates and pumps every one of them
// once per frame, so events and messages arrive through the frame loop alone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "network/network_manager.h"
#include "network/socket_crypto.h"
#include "network/vx_tcp_network_support.h"
#include "network/web_tcp_network.h"
#include "support/bytes.h"
#include "support/engine_fixture.h"

using namespace Framework::Network;
using namespace NetworkTest;
using Platform::LogType;
using TestSupport::BytesOf;

namespace {

// Gives each test the manager of a running engine and a listener that plays the server. The clock,
// the log and Frame() come from the base fixture, so a test gets to a state by running frames and
// waiting for what the callbacks recorded.
class VxTcpNetworkManagerTest : public TestSupport::EngineTest {
  protected:
    // The encryption switch is static, so it is set before a test body can create a connection.
    // Messages then travel as plain frames and the peer has no session key to send.
    VxTcpNetworkManagerTest() {
        SocketCrypto::SetDisable(true);
        manager = NetworkManager::Instance();
        manager->SetConnectionClock(clock);
    }
    // Turns the process-wide switch back, since it would otherwise carry over into the tests that
    // follow.
    ~VxTcpNetworkManagerTest() override { SocketCrypto::SetDisable(false); }

    // Runs frames until `done`, with a real-time limit.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // `done` is checked before the first frame and again after the last one. A condition that
        // already holds runs no frame, and one met by the last frame counts even if the limit has
        // passed meanwhile.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Only starts the connection: the caller still has to accept it on the server and run frames
    // before anything is recorded. The callbacks go in before Connect so that no event can come
    // ahead of them. They copy `name` but refer to `seen`, which must outlive each frame that can
    // deliver to them.
    std::shared_ptr<VxTcpNetwork> Connected(std::vector<std::string>& seen, const std::string& name) {
        std::shared_ptr<VxTcpNetwork> connection = manager->CreateConnection();
        connection->SetOnConnect1([&seen, name](VxNetworkBase*, int32_t, const std::string&) {
            seen.push_back(name + " connect");
        });
        connection->SetOnClosed1([&seen, name](VxNetworkBase*, int32_t result, const std::string&) {
            seen.push_back(name + " closed " + std::to_string(result));
        });
        connection->SetReceivePkgHandle1([&seen, name](const std::vector<uint8_t>& bytes) {
            seen.push_back(name + " msg " + Text(bytes));
        });
        connection->SetHostPort("127.0.0.1", server.Port());
        connection->Connect();
        return connection;
    }

    static bool Contains(const std::vector<std::string>& seen, const std::string& entry) {
        return std::find(seen.begin(), seen.end(), entry) != seen.end();
    }

    NetworkManager* manager = nullptr;
    RawServer server;
};

TEST_F(VxTcpNetworkManagerTest, CreatedConnectionsAreListedWithTheManagersSizes) {
    std::shared_ptr<VxTcpNetwork> connection = manager->CreateConnection();
    ASSERT_EQ(manager->SocketList().size(), 1u);
    EXPECT_EQ(manager->SocketList()[0].get(), connection.get());
    // 2097152 bytes are 2 MiB to send at once, and 10485760 bytes are a 10 MiB receive buffer.
    EXPECT_EQ(connection->MMaxBytesOnceSent(), 2097152);
    EXPECT_EQ(connection->MMaxReceiveBuffer(), 10485760);
    EXPECT_EQ(connection->GTickConut(), 6);
    EXPECT_EQ(connection->GTickTime(), 3000);
}

TEST_F(VxTcpNetworkManagerTest, EveryConnectionIsPumpedEachFrameMessagesBeforeTheirClose) {
    std::vector<std::string> seen;
    auto a = Connected(seen, "a");
    // Accepted before b starts: both use the same listener, and the order of accepting is what
    // ties a peer to its connection.
    std::optional<RawPeer> peerA = server.Accept();
    auto b = Connected(seen, "b");
    std::optional<RawPeer> peerB = server.Accept();
    ASSERT_TRUE(peerA && peerB);
    ASSERT_TRUE(FramesUntil([&] { return Contains(seen, "a connect") && Contains(seen, "b connect"); }));

    // A message and the close behind it reach the scripts in that order, through the frame loop alone.
    ASSERT_TRUE(peerA->SendAll(NetworkTest::Frame("to a")));
    // Qualified because the fixture's own Frame, which runs one engine frame, hides the helper
    // that builds a message.
    ASSERT_TRUE(peerB->SendAll(NetworkTest::Frame("to b")));
    ASSERT_TRUE(FramesUntil([&] { return Contains(seen, "a msg to a") && Contains(seen, "b msg to b"); }));
    ASSERT_TRUE(peerA->SendAll(NetworkTest::Frame("last words")));
    peerA->Close();
    ASSERT_TRUE(FramesUntil([&] { return Contains(seen, "a closed -3"); }));
    // Gives an entry's position in `seen`. An absent entry gives end(), which lies behind the
    // close, so a lost message fails the comparison just as a late one does.
    const auto at = [&](const std::string& entry) { return std::find(seen.begin(), seen.end(), entry); };
    EXPECT_LT(at("a msg last words"), at("a closed -3"));
    EXPECT_EQ(manager->SocketList().size(), 2u);  // closed connections stay until disposed
    EXPECT_FALSE(Contains(seen, "b closed -3"));
}

TEST_F(VxTcpNetworkManagerTest, AThrowingCallbackInOneConnectionDoesNotStopTheOthers) {
    std::vector<std::string> seen;
    std::shared_ptr<VxTcpNetwork> a = manager->CreateConnection();
    a->SetOnConnect1(
        [](VxNetworkBase*, int32_t, const std::string&) { throw std::runtime_error("a broke"); });
    a->SetHostPort("127.0.0.1", server.Port());
    a->Connect();
    std::optional<RawPeer> peerA = server.Accept();
    auto b = Connected(seen, "b");
    std::optional<RawPeer> peerB = server.Accept();
    ASSERT_TRUE(FramesUntil([&] { return Contains(seen, "b connect"); }));
    // The exception has to be caught around a's callback and logged with its what() text, exactly
    // once for its one connect event.
    ASSERT_TRUE(
        FramesUntil([&] { return log.Count(LogType::Error, "Got the fucking exception :a broke") == 1; }));
}

TEST_F(VxTcpNetworkManagerTest, DisposeSocketOfNullDoesNothingAndOfAStrangerStillDisposesIt) {
    manager->CreateConnection();
    manager->DisposeSocket(nullptr);
    EXPECT_EQ(manager->SocketList().size(), 1u);

    // Built directly and not by the manager, so it is not in the list, whose count stays at the
    // one connection created above.
    auto stranger = std::make_shared<VxTcpNetwork>(1024, 4096, clock);
    stranger->SetHostPort("127.0.0.1", server.Port());
    stranger->Connect();
    std::optional<RawPeer> peer = server.Accept();
    ASSERT_TRUE(peer);
    manager->DisposeSocket(stranger);
    // Asked without waiting, so the worker must have ended by the time DisposeSocket returns.
    EXPECT_FALSE(stranger->WorkerAlive());
    EXPECT_TRUE(peer->WaitClosed());
    EXPECT_EQ(manager->SocketList().size(), 1u);
}

TEST_F(VxTcpNetworkManagerTest, ACallbackMayDisposeItsOwnConnectionDuringThePump) {
    std::vector<std::string> seen;
    // Set before connecting: an event raised meanwhile would carry the callback of its moment.
    std::shared_ptr<VxTcpNetwork> a = manager->CreateConnection();
    std::weak_ptr<VxTcpNetwork> weakA = a;
    // Captures only `this`. A shared pointer to the connection inside its own callback could keep
    // it alive, and weakA would then not expire.
    a->SetOnConnect1(
        [this](VxNetworkBase* sender, int32_t, const std::string&) { manager->DisposeSocket(sender); });
    a->SetHostPort("127.0.0.1", server.Port());
    a->Connect();
    a.reset();  // the list holds the only owner
    std::optional<RawPeer> peerA = server.Accept();
    auto b = Connected(seen, "b");
    std::optional<RawPeer> peerB = server.Accept();
    ASSERT_TRUE(peerA && peerB);
    ASSERT_TRUE(FramesUntil([&] { return weakA.expired(); }));
    // Taking a out of the list in the middle of a pump must not cost b its event.
    ASSERT_TRUE(FramesUntil([&] { return Contains(seen, "b connect"); }));
    EXPECT_EQ(manager->SocketList().size(), 1u);
    EXPECT_TRUE(peerA->WaitClosed());
}

TEST_F(VxTcpNetworkManagerTest, DestroyingTheManagerDisposesEveryConnection) {
    std::vector<std::string> seen;
    auto a = Connected(seen, "a");
    std::optional<RawPeer> peerA = server.Accept();
    auto b = Connected(seen, "b");
    std::optional<RawPeer> peerB = server.Accept();
    ASSERT_TRUE(FramesUntil([&] { return Contains(seen, "a connect") && Contains(seen, "b connect"); }));
    manager->DestroySelf();
    // The test holds its own shared pointers, so both connections can still be asked after the
    // manager is gone.
    EXPECT_FALSE(a->WorkerAlive());
    EXPECT_FALSE(b->WorkerAlive());
    EXPECT_TRUE(peerA->WaitClosed());
    EXPECT_TRUE(peerB->WaitClosed());
    // Asked through the class, because `manager` must not be used after DestroySelf.
    EXPECT_FALSE(NetworkManager::HasInstance());
}

// There is no engine or manager here: the recorder's pump calls UpdateNetwork, and the encryption
// switch is set by hand.
TEST(VxTcpNetworkWebTcp, BehavesAsTheTcpConnectionAndIsPumpedByItsOwner) {
    SocketCrypto::SetDisable(true);
    TestSupport::LogCapture log;
    RawServer server;
    auto connection = std::make_shared<WebTcpNetwork>(2097152, 4096);
    ConnectionRecorder recorder(*connection);
    connection->SetHostPort("127.0.0.1", server.Port());
    connection->Connect();
    std::optional<RawPeer> peer = server.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(recorder.PumpUntilCount("connect", 1));
    connection->SendMessage(Frame("web"));
    // The test thread pumps nothing while it waits here, so the message has to leave without the
    // help of UpdateNetwork.
    const std::optional<std::vector<uint8_t>> got = peer->ReadFrame();
    ASSERT_TRUE(got);
    EXPECT_EQ(Text(*got), "web");
    ASSERT_TRUE(peer->SendAll(Frame("back")));
    ASSERT_TRUE(recorder.PumpUntilMessages(1));
    EXPECT_EQ(Text(recorder.messages[0]), "back");
    // Closing from this side gives result 0, where a close by the peer gives -3. The event still
    // needs a pump to be delivered.
    connection->Dispose();
    ASSERT_TRUE(recorder.PumpUntilCount("closed", 1));
    EXPECT_EQ(recorder.Results("closed"), std::vector<int>{0});
    SocketCrypto::SetDisable(false);
}

}  // namespace
