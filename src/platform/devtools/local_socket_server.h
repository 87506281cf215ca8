// A listening Unix-domain stream socket for tools of the developer who runs the game (the game console):
// the socket file is made 0600 and clients of another user are turned away, and it never listens on the
// network. Nothing blocks: the owner polls it between frames. An existing path is never replaced, except a
// socket of the same user that nothing listens on any more (left by a game that crashed). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LocalSocketFailure {
    None,
    PathTooLong,  // longer than a Unix socket address holds
    PathInUse,    // another process listens there
    PathExists,   // something that is not a stale socket of ours is there
    SystemError,
};

struct LocalSocketEvent {
    enum class Kind { Connected, Data, Closed };
    Kind kind = Kind::Data;
    int client = 0;
    std::string data;
};

class LocalSocketServer {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Largest output queued for a client that does not read; beyond it the client is dropped.
    static constexpr size_t MAX_PENDING_OUTPUT = 1 << 20;

    // Null, with the reason and a message naming the path, when the socket cannot be made there.
    static std::unique_ptr<LocalSocketServer> Open(const std::string& path, LocalSocketFailure& failure,
                                                   std::string& message);
    LocalSocketServer(Key, int fd, std::string path);
    // Closes every client and removes the socket file when it is still the one this server made.
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    // New clients, what they sent and which left, without waiting.
    std::vector<LocalSocketEvent> Poll();
    // Queues text for the client and writes what the socket takes now; false when the client is gone.
    bool Send(int client, std::string_view text);
    void Close(int client);
    // Reads what the client sent meanwhile without handing it out; true when it holds `marker` (which is
    // dropped, the rest kept for the next Poll). For a client's interrupt while its chunk runs.
    bool TakeMarker(int client, char marker);
    size_t ClientCount() const { return clients_.size(); }

  private:
    struct Client {
        int fd = -1;
        std::string input;   // read but not handed out yet
        std::string output;  // not written yet
    };

    void Accept(std::vector<LocalSocketEvent>& events);
    // Reads what there is; false when the client closed or failed.
    bool ReadInto(Client& client);
    bool Flush(Client& client);

    int fd_;
    std::string path_;
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    int nextClient_ = 1;
    std::map<int, Client> clients_;
};

}  // namespace Platform
