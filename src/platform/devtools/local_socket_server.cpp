/*
 * Serves a Unix stream socket to several clients without blocking. Open clears a leftover socket
 * file, binds and listens, or returns null with a failure kind and a text. After that the owner
 * calls Poll again and again; it accepts, reads and flushes, and returns what happened as events.
 * Each client has two buffers: input collects bytes until Poll hands them on, and output keeps
 * what the kernel would not take until a later Poll or Send. The destructor closes the clients and
 * the listening socket and removes the socket file.
 */
#include "platform/devtools/local_socket_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace Platform {
namespace {

std::string SystemText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for a final zero and hold none itself, as a zero would end the name
    // early. With a sun_path of 108 bytes the longest path is 107.
    if (path.empty() || path.size() >= sizeof(address.sun_path) || path.find('\0') != std::string::npos) {
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// True when something listens at the socket file `path`.
bool SomeoneListens(const sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return true;  // cannot tell: leave the file alone
    }
    const int result = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int connectError = errno;
    close(probe);
    // Only a refused connection counts as nobody listening; after any other error the file is
    // treated as in use and kept.
    return result == 0 || connectError != ECONNREFUSED;
}

// Removes a socket of this user that nothing listens on; refuses anything else at the path.
LocalSocketFailure ClearStalePath(const std::string& path, const sockaddr_un& address, std::string& message) {
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link that points to a socket is refused below,
    // not followed.
    if (lstat(path.c_str(), &info) != 0) {
        // A free path is no failure. For other errors no text is set here; Open builds one from
        // errno when the message is empty.
        return errno == ENOENT ? LocalSocketFailure::None : LocalSocketFailure::SystemError;
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
        message = path + " exists and is not a console socket of this user; it is left alone";
        return LocalSocketFailure::PathExists;
    }
    if (SomeoneListens(address)) {
        message = path + " is in use by another running game; choose another path";
        return LocalSocketFailure::PathInUse;
    }
    if (unlink(path.c_str()) != 0) {
        message = SystemText(path + " is a stale console socket that cannot be removed");
        return LocalSocketFailure::SystemError;
    }
    return LocalSocketFailure::None;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        return false;
    }
    // The credentials are those the kernel recorded for the peer when it connected. Root passes
    // besides the user this process runs as.
    return peer.uid == geteuid() || peer.uid == 0;
}

}  // namespace

std::unique_ptr<LocalSocketServer> LocalSocketServer::Open(const std::string& path,
                                                           LocalSocketFailure& failure,
                                                           std::string& message) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        failure = LocalSocketFailure::PathTooLong;
        message = "the console socket path must be 1 to " + std::to_string(sizeof(address.sun_path) - 1) +
                  " bytes long: " + path;
        return nullptr;
    }
    failure = ClearStalePath(path, address, message);
    if (failure != LocalSocketFailure::None) {
        if (message.empty()) {
            message = SystemText(path + " cannot be checked");
        }
        return nullptr;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        failure = LocalSocketFailure::SystemError;
        message = SystemText("the console socket cannot be made");
        return nullptr;
    }
    // From here the server owns the descriptor, so the failure return below closes it through the
    // destructor.
    auto server = std::make_unique<LocalSocketServer>(Key{}, fd, path);
    // The file is made 0600 from the start, so no other user can ever connect in between.
    const mode_t oldMask = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // Saved at once, so that no later call can change it before the failure is reported.
    const int bindError = errno;
    umask(oldMask);
    struct stat info {};
    if (bound == 0 && stat(path.c_str(), &info) == 0) {
        server->device_ = info.st_dev;
        server->inode_ = info.st_ino;
    }
    if (bound != 0 || listen(fd, 8) != 0) {
        failure = bound != 0 && bindError == EADDRINUSE ? LocalSocketFailure::PathInUse
                                                        : LocalSocketFailure::SystemError;
        // SystemText reads errno, so the saved bind error is put back when it was bind that
        // failed.
        errno = bound != 0 ? bindError : errno;
        message = SystemText("the console socket cannot listen at " + path);
        return nullptr;
    }
    return server;
}

LocalSocketServer::LocalSocketServer(Key, int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

LocalSocketServer::~LocalSocketServer() {
    for (auto& [id, client] : clients_) {
        close(client.fd);
    }
    close(fd_);
    struct stat info {};
    // The path may by now hold a file that someone else put there; it is unlinked only while
    // device and inode are those noted in Open.
    if (inode_ != 0 && lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
        unlink(path_.c_str());
    }
}

std::vector<LocalSocketEvent> LocalSocketServer::Poll() {
    std::vector<LocalSocketEvent> events;
    Accept(events);
    for (auto it = clients_.begin(); it != clients_.end();) {
        Client& client = it->second;
        const bool open = ReadInto(client) && Flush(client);
        // Input is handed on even when the client has just gone, so its last bytes arrive as Data
        // ahead of Closed.
        if (!client.input.empty()) {
            events.push_back({LocalSocketEvent::Kind::Data, it->first, std::move(client.input)});
            // A moved-from string has no promised contents, so it is emptied before ReadInto
            // appends to it again.
            client.input.clear();
        }
        if (open) {
            ++it;
            continue;
        }
        events.push_back({LocalSocketEvent::Kind::Closed, it->first, {}});
        close(client.fd);
        it = clients_.erase(it);
    }
    return events;
}

void LocalSocketServer::Accept(std::vector<LocalSocketEvent>& events) {
    for (;;) {
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Usually nobody is waiting any more; after another error the next Poll tries again.
            return;
        }
        if (!SameUser(fd)) {
            close(fd);
            continue;
        }
        // Ids count up, whereas the number of a closed descriptor may come back, so a late call
        // for a closed client does not reach a newer one.
        const int id = nextClient_++;
        clients_[id].fd = fd;
        events.push_back({LocalSocketEvent::Kind::Connected, id, {}});
    }
}

bool LocalSocketServer::ReadInto(Client& client) {
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = recv(client.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            client.input.append(buffer.data(), static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            return false;
        }
        // Having nothing to read for now keeps the client; any other error ends it, as the end of
        // the stream does above.
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

bool LocalSocketServer::Flush(Client& client) {
    while (!client.output.empty()) {
        const ssize_t n =
            send(client.fd, client.output.data(), client.output.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            // Only what the kernel took is removed: of 10 bytes with 6 sent, 4 stay at the front
            // for the next try.
            client.output.erase(0, static_cast<size_t>(n));
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

bool LocalSocketServer::Send(int client, std::string_view text) {
    const auto it = clients_.find(client);
    if (it == clients_.end()) {
        return false;
    }
    it->second.output.append(text);
    // Flushing comes first, so the limit applies to what the kernel would not take. A client that
    // stops reading is dropped once more than MAX_PENDING_OUTPUT bytes wait for it.
    if (Flush(it->second) && it->second.output.size() <= MAX_PENDING_OUTPUT) {
        return true;
    }
    // The client is erased here, so Poll gives no Closed event for it; the false result is the
    // caller's notice.
    Close(client);
    return false;
}

void LocalSocketServer::Close(int client) {
    const auto it = clients_.find(client);
    if (it == clients_.end()) {
        return;
    }
    close(it->second.fd);
    clients_.erase(it);
}

bool LocalSocketServer::TakeMarker(int client, char marker) {
    const auto it = clients_.find(client);
    if (it == clients_.end()) {
        return false;
    }
    // Reads ahead of the next Poll, so a marker is found without waiting for one. The other bytes
    // stay in input for that Poll, which also meets a closed stream again and reports it.
    ReadInto(it->second);
    const size_t at = it->second.input.find(marker);
    if (at == std::string::npos) {
        return false;
    }
    // One marker goes per call: with marker '!', "a!b!" becomes "ab!".
    it->second.input.erase(at, 1);
    return true;
}

}  // namespace Platform
