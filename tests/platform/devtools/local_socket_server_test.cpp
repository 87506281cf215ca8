// The console's Unix socket: who may reach it, what it refuses to replace, and how data comes and goes,
// with real sockets.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/devtools/local_socket_server.h"
#include "support/temp_dir.h"

using Platform::LocalSocketEvent;
using Platform::LocalSocketFailure;
using Platform::LocalSocketServer;
using testing::HasSubstr;

namespace {

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// A client end, closed with the object.
class Client {
  public:
    explicit Client(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        const sockaddr_un address = AddressOf(path);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Client() { close(fd_); }
    bool Connected() const { return connected_; }
    void Send(const std::string& text) const {
        ASSERT_EQ(send(fd_, text.data(), text.size(), 0), ssize_t(text.size()));
    }
    std::string Receive() const {
        char buffer[256];
        const ssize_t n = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

  private:
    int fd_;
    bool connected_ = false;
};

// Leaves a socket file that nothing listens on, as a game that crashed does.
void LeaveStaleSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
}

class LocalSocketServerTest : public testing::Test {
  protected:
    std::unique_ptr<LocalSocketServer> Open(const std::string& path) {
        failure = LocalSocketFailure::None;
        message.clear();
        return LocalSocketServer::Open(path, failure, message);
    }

    TestSupport::TempDir dir;
    std::string path = (dir / "console.sock").string();
    LocalSocketFailure failure = LocalSocketFailure::None;
    std::string message;
};

TEST_F(LocalSocketServerTest, OnlyThisUserReachesItAndDataGoesBothWays) {
    auto server = Open(path);
    ASSERT_TRUE(server) << message;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Client client(path);
    ASSERT_TRUE(client.Connected());
    client.Send("1 + 1\n");
    std::vector<LocalSocketEvent> events = server->Poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, LocalSocketEvent::Kind::Connected);
    EXPECT_EQ(events[1].kind, LocalSocketEvent::Kind::Data);
    EXPECT_EQ(events[1].data, "1 + 1\n");
    EXPECT_TRUE(server->Send(events[0].client, "2\n> "));
    EXPECT_EQ(client.Receive(), "2\n> ");

    // An interrupt byte read while a chunk runs is taken out; what came with it waits for the next poll.
    client.Send("x\x03y\n");
    EXPECT_TRUE(server->TakeMarker(events[0].client, '\x03'));
    EXPECT_FALSE(server->TakeMarker(events[0].client, '\x03'));
    events = server->Poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, "xy\n");
}

TEST_F(LocalSocketServerTest, ALeavingClientIsReportedAndTheFileGoesWithTheServer) {
    auto server = Open(path);
    ASSERT_TRUE(server);
    {
        Client client(path);
        ASSERT_TRUE(client.Connected());
        EXPECT_EQ(server->Poll().size(), 1u);
    }
    const std::vector<LocalSocketEvent> events = server->Poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, LocalSocketEvent::Kind::Closed);
    EXPECT_EQ(server->ClientCount(), 0u);
    EXPECT_FALSE(server->Send(events[0].client, "gone"));
    server.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LocalSocketServerTest, AnExistingPathIsReplacedOnlyWhenItIsAStaleSocketOfOurs) {
    // Something else at the path stays exactly as it was.
    TestSupport::WriteFile(path, "notes");
    EXPECT_FALSE(Open(path));
    EXPECT_EQ(failure, LocalSocketFailure::PathExists);
    EXPECT_THAT(message, HasSubstr("is not a console socket of this user"));
    EXPECT_EQ(TestSupport::ReadFile(path), "notes");
    std::filesystem::remove(path);

    // A live console belongs to another game.
    auto first = Open(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(Open(path));
    EXPECT_EQ(failure, LocalSocketFailure::PathInUse);
    EXPECT_THAT(message, HasSubstr("in use by another running game"));
    first.reset();

    // What a crashed game left is taken over.
    LeaveStaleSocket(path);
    auto second = Open(path);
    ASSERT_TRUE(second) << message;
    Client client(path);
    EXPECT_TRUE(client.Connected());

    // A server whose file was replaced meanwhile leaves the new file alone.
    std::filesystem::remove(path);
    TestSupport::WriteFile(path, "new");
    second.reset();
    EXPECT_EQ(TestSupport::ReadFile(path), "new");

    EXPECT_FALSE(Open(std::string(200, 'x')));
    EXPECT_EQ(failure, LocalSocketFailure::PathTooLong);
}

}  // namespace
