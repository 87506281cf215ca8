// The game console on its Unix socket, in a game started in this process: chunks run in the game's domain
// between frames, errors and loops do not harm the game, and what a client sends comes back as replies.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/dev_console.h"
#include "content_game_support.h"

using testing::EndsWith;
using testing::HasSubstr;

namespace AppTest {
namespace {

// A raw client end of the socket. The console answers only while the test runs frames, so no read
// here may block: a waiting recv on this thread would keep those frames from ever running.
class ConsoleClient {
  public:
    explicit ConsoleClient(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // address is zeroed above, so the copied path ends with a null byte without copying one.
        // The path must be shorter than sun_path.
        std::memcpy(address.sun_path, path.data(), path.size());
        // A connect on a listening Unix socket succeeds before the other side accepts it, so
        // Connected() says nothing yet about the game having noticed the client.
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~ConsoleClient() { close(fd_); }
    bool Connected() const { return connected_; }
    void Send(const std::string& text) const {
        ASSERT_EQ(send(fd_, text.data(), text.size(), 0), ssize_t(text.size()));
    }
    // What arrived so far, without waiting.
    std::string Take() {
        char buffer[4096];
        // Ends at -1 when nothing is waiting, or at 0 when the console closed the connection. The
        // exchange below empties the store, so the next Take returns only newer text.
        for (ssize_t n = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT); n > 0;
             n = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT)) {
            received_.append(buffer, static_cast<size_t>(n));
        }
        return std::exchange(received_, {});
    }

  private:
    int fd_;
    bool connected_ = false;
    std::string received_;
};

class DevConsoleTest : public ContentGameTest {
  protected:
    void SetUp() override {
        // event.Update counts frames in GameMain, and Probe returns the count as text, so a test
        // can see both that frames go on and that a chunk wrote to the game's own table.
        Write("Lua/Common/Main.lua", R"lua(
            require("Common.Tools.event")
            GameMain = {frames = 0}
            function GameMain.Start() end
            function GameMain.Probe() return tostring(GameMain.frames) end
            return GameMain)lua");
        Write("Lua/Common/Tools/event.lua",
              "local event = {} function event.Update() GameMain.frames = GameMain.frames + 1 end return "
              "event");
        ASSERT_TRUE(StartGame());
        std::string error;
        console = App::DevConsole::Open(false, path, error);
        ASSERT_TRUE(console) << error;
        // Replies depend on this hook: without it a sent chunk is never read, whatever number of
        // frames runs.
        betweenFrames = [this] { console->Pump(); };
        client = std::make_unique<ConsoleClient>(path);
        ASSERT_TRUE(client->Connected());
        // One frame lets the console accept the client and greet it. Taking the greeting here
        // keeps it out of the exact comparisons of later replies.
        GameFrame();
        ASSERT_THAT(client->Take(), EndsWith("Ctrl-C stops a chunk.\n> "));
    }

    // Sends `text` and returns the reply once it came, a frame or two later.
    std::string Ask(const std::string& text) {
        client->Send(text);
        std::string reply;
        FramesUntil(
            [&] {
                reply += client->Take();
                // Matches the prompt "> " and also ">> ", which asks for the rest of an unfinished
                // chunk. The text is gathered over several frames because a reply may arrive in
                // pieces.
                return reply.ends_with("> ");
            },
            5);
        return reply;
    }

    std::string path = (dir / "console.sock").string();
    std::unique_ptr<App::DevConsole> console;
    std::unique_ptr<ConsoleClient> client;
};

TEST_F(DevConsoleTest, ChunksRunInTheGamesDomainBetweenFrames) {
    const int before = std::stoi(Probe());
    EXPECT_EQ(Ask("GameMain.frames > 0\n"), "true\n> ");
    // The next frame adds only one to -1000, so a count below `before` proves that the chunk
    // changed the table the game uses.
    EXPECT_EQ(Ask("GameMain.frames = -1000\n"), "> ");
    GameFrame();
    EXPECT_LT(std::stoi(Probe()), before);
    EXPECT_EQ(Ask("local t = {}\n"), "> ");
    // The open function is held back until the next line completes it. Triple is global, so it is
    // still there for the chunk after that.
    EXPECT_EQ(Ask("function Triple(x)\n"), ">> ");
    EXPECT_EQ(Ask("return 3 * x end\n"), "> ");
    EXPECT_EQ(Ask("Triple(14), {Triple(1)}\n"), "42\t[3]\n> ");
    EXPECT_EQ(Ask("print('from the game')\n"), "from the game\n> ");
}

// The endless loop and its Ctrl-C go out in one send, since this thread cannot send anything more
// while a frame is busy with the loop.
TEST_F(DevConsoleTest, ErrorsAndLoopsEndTheChunkAndTheGameGoesOn) {
    EXPECT_THAT(Ask("error('bad input')\n"), HasSubstr("console:1: bad input"));
    EXPECT_THAT(Ask("x = = 1\n"), HasSubstr("unexpected symbol"));
    // A Ctrl-C that comes with the chunk (or while it runs) stops it.
    EXPECT_THAT(Ask("while true do end\n\x03"), HasSubstr("console: interrupted"));
    // A Ctrl-C while typing drops the unfinished chunk.
    EXPECT_EQ(Ask("for i = 1, 3 do\n"), ">> ");
    EXPECT_EQ(Ask("\x03"), "> ");
    const int frames = std::stoi(Probe());
    GameFrame();
    GameFrame();
    EXPECT_GT(std::stoi(Probe()), frames);
    EXPECT_EQ(Ask("1 + 1\n"), "2\n> ");
}

TEST_F(DevConsoleTest, SeveralClientsEachHaveTheirOwnChunkAndAPathInUseIsRefused) {
    ConsoleClient second(path);
    ASSERT_TRUE(second.Connected());
    GameFrame();
    EXPECT_THAT(second.Take(), EndsWith("> "));
    // The first client's chunk stays open while the second runs a whole one. With a shared buffer,
    // 'second' would land inside this `if` and get no result.
    EXPECT_EQ(Ask("if true then\n"), ">> ");
    second.Send("'second'\n");
    GameFrame();
    EXPECT_EQ(second.Take(), "\"second\"\n> ");
    EXPECT_EQ(Ask("end\n"), "> ");

    std::string error;
    EXPECT_FALSE(App::DevConsole::Open(false, path, error));
    EXPECT_THAT(error, HasSubstr("in use by another running game"));
}

}  // namespace
}  // namespace AppTest
