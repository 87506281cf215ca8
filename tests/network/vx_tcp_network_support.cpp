/*
 * Plays the server side of a game connection and drives the client side under time limits.
 * RawServer hands each accepted socket out as a RawPeer, whose calls try the socket first and poll
 * only when it would block. ConnectionKeys puts the private key into the deployment settings,
 * while the matching public key file goes to the child that DevServerProcess starts.
 * ConnectionRecorder has to be attached before connecting, and it sees events only while a pump
 * calls UpdateNetwork.
 */
#include "network/vx_tcp_network_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "network/frame_header.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/device/deploy_settings.h"

namespace NetworkTest {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as waiting without end. Part of a
// millisecond is cut off, so 0.4 ms left gives 0.
std::chrono::milliseconds Left(Clock::time_point deadline) {
    return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

void RunOrThrow(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

// Escapes quotes, backslashes and newlines only, so the text must hold no other control
// characters. For example, a"b becomes "a\"b".
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        if (c == '\n') {
            out += "\\n";
            // Skips the append below, which would put the raw newline behind its escape.
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string Text(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> Frame(std::string_view payload) {
    return Framework::Network::FrameHeader::Frame(TestSupport::BytesOf(payload));
}

// One limit covers the whole call, however many partial sends it takes. On false, a first part of
// the bytes may already have gone out.
bool RawPeer::SendAll(std::span<const uint8_t> bytes, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const Platform::SocketIoResult r = socket_.Send(bytes.data() + sent, bytes.size() - sent);
        if (r.count > 0) {
            sent += static_cast<size_t>(r.count);
            continue;
        }
        if (!r.WouldBlock() || Clock::now() >= deadline) {
            return false;
        }
        // Waits for room to write. The result can be ignored, since the next Send shows whether
        // there is any.
        socket_.Poll(false, true, std::chrono::microseconds(Left(deadline)));
    }
    return true;
}

// A count of 0 returns an empty vector without touching the socket, which is how an empty frame
// body is read. Bytes read before a failure are dropped.
std::optional<std::vector<uint8_t>> RawPeer::ReadExactly(size_t count, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::vector<uint8_t> out(count);
    size_t got = 0;
    while (got < count) {
        const Platform::SocketIoResult r = socket_.Receive(out.data() + got, count - got);
        if (r.count > 0) {
            got += static_cast<size_t>(r.count);
            continue;
        }
        // A count of 0 is the peer's orderly end of stream. The deadline is looked at only after a
        // read attempt, so bytes already waiting are taken even with no time left.
        if (r.count == 0 || !r.WouldBlock() || Clock::now() >= deadline) {
            return std::nullopt;
        }
        socket_.Poll(true, false, std::chrono::microseconds(Left(deadline)));
    }
    return out;
}

std::optional<std::vector<uint8_t>> RawPeer::ReadFrame(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    const std::optional<std::vector<uint8_t>> header = ReadExactly(4, limit);
    if (!header) {
        return std::nullopt;
    }
    // The body gets what the header left of the limit: 2 s spent of 5 s leave 3 s. A header of 00
    // 00 00 03 asks for three more bytes.
    return ReadExactly(Framework::Network::FrameHeader::Read(header->data()), Left(deadline));
}

bool RawPeer::WaitClosed(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    uint8_t sink[4096];
    while (true) {
        const Platform::SocketIoResult r = socket_.Receive(sink, sizeof(sink));
        // A failed connection, such as a reset one, counts as closed too. Data is drained first
        // because the end of the stream shows only behind it.
        if (r.count == 0 || r.Failed()) {
            return true;
        }
        if (r.count > 0) {
            continue;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        socket_.Poll(true, false, std::chrono::microseconds(Left(deadline)));
    }
}

RawServer::RawServer(int backlog) {
    Platform::NetAddress loopback;
    Platform::NetAddress::TryParse("127.0.0.1", loopback);
    // Port 0 lets the system pick an unused port, which Port() then reports. The backlog lets a
    // client's connect complete before the test calls Accept.
    listener_ = Platform::TcpListener::Listen(loopback, 0, backlog);
}

std::optional<RawPeer> RawServer::Accept(std::chrono::milliseconds limit) {
    std::optional<Platform::TcpSocket> socket = listener_.Accept(limit);
    if (!socket) {
        return std::nullopt;
    }
    return RawPeer(std::move(*socket));
}

const ConnectionKeys& ConnectionKeys::Shared() {
    // Built on the first call, so only programs that need keys pay for making them. The object
    // lives until the program ends, and its directory with the public key file lives as long.
    static const ConnectionKeys keys;
    return keys;
}

ConnectionKeys::ConnectionKeys() {
    const std::filesystem::path privateFile = dir_ / "client.pem";
    publicKeyFile = dir_ / "client.pub";
    RunOrThrow("openssl genrsa -out '" + privateFile.string() + "' 2048 2>/dev/null");
    RunOrThrow("openssl rsa -in '" + privateFile.string() + "' -pubout -out '" + publicKeyFile.string() +
               "' 2>/dev/null");
    privateKeyXml = Platform::Crypto::RsaPrivateKey::FromPem(TestSupport::ReadFile(privateFile)).ToXml();
    // The PEM file was needed only to derive the public key and the XML; later calls work from the
    // XML in memory.
    std::filesystem::remove(privateFile);
}

void ConnectionKeys::Install() const {
    Platform::DeploySettings::LoadFromText("{\"socket_rsa_private_key_xml\": " + JsonString(privateKeyXml) +
                                           ", \"socket_aes_iv\": " + JsonString(iv) + "}");
}

// A 2048-bit key gives a 256-byte block whatever the length of `keyText`, so the frame is 260
// bytes with its header.
std::vector<uint8_t> ConnectionKeys::KeyFrame(const std::string& keyText) const {
    const std::vector<uint8_t> frame =
        Platform::Crypto::RsaPrivateKey::FromXml(privateKeyXml).EncryptPkcs1(TestSupport::BytesOf(keyText));
    return Framework::Network::FrameHeader::Frame(frame);
}

std::filesystem::path DevServerProcess::Executable() {
    if (const char* overridden = std::getenv("REELSHELL_DEVSERVER")) {
        return overridden;
    }
    // A test program at build/tests/x leads to build/tools/devserver.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
           "devserver";
}

// Returns only once the child has printed its port, and throws if that line does not come within
// 10 seconds.
DevServerProcess::DevServerProcess(bool plaintext, std::vector<std::string> extraArguments) {
    std::vector<std::string> arguments{Executable().string()};
    if (plaintext) {
        arguments.emplace_back("--plaintext");
    } else {
        const ConnectionKeys& keys = ConnectionKeys::Shared();
        arguments.insert(arguments.end(),
                         {"--client-public-key", keys.publicKeyFile.string(), "--iv", keys.iv});
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    arguments.emplace_back("--verbose");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers lead into the strings of `arguments`, which must not change from here
        // until execv.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const std::string errorFile = (dir_ / "stderr.txt").string();

    int out[2];
    // With O_CLOEXEC both pipe ends close at execv. The copy that dup2 makes does not carry the
    // flag, so the child keeps just its stdout.
    if (pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // The server must not outlive a test program that dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no death signal would come.
        // A changed parent id shows this.
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(out[1], STDOUT_FILENO);
        const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) {
            dup2(err, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers inherited from the test
        // program.
        _exit(127);
    }
    // With the parent's copy of the write end open, read would never report the end of the pipe
    // when the child dies early.
    close(out[1]);
    std::string line;
    const auto deadline = Clock::now() + 10s;
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd entry{out[0], POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(Left(deadline).count())) <= 0) {
            break;
        }
        char chunk[256];
        const ssize_t got = read(out[0], chunk, sizeof(chunk));
        if (got <= 0) {
            break;
        }
        line.append(chunk, static_cast<size_t>(got));
    }
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    const size_t at = line.find(prefix);
    if (at == std::string::npos) {
        throw std::runtime_error("devserver did not start: " + line + ErrorOutput());
    }
    port_ = static_cast<uint16_t>(std::stoi(line.substr(at + prefix.size())));
}

DevServerProcess::~DevServerProcess() {
    // kill() with 0 or -1 would signal a group of processes instead of one child.
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + 5s;
    int status = 0;
    // With WNOHANG, 0 means the child still runs; another result means it was reaped or there is
    // nothing to wait for.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            return;
        }
        std::this_thread::sleep_for(2ms);
    }
}

std::string DevServerProcess::ErrorOutput() const {
    return TestSupport::ReadFile(dir_ / "stderr.txt");
}

// The callbacks keep `this`, so the recorder must stay in place for as long as the connection can
// deliver to it.
ConnectionRecorder::ConnectionRecorder(Framework::Network::VxNetworkBase& c) : connection(c) {
    // Makes one callback per kind. A close with -3 is stored as an event and also adds "closed -3"
    // to `order`, which messages share.
    auto record = [this](std::string kind) {
        return [this, kind](Framework::Network::VxNetworkBase*, int32_t result, const std::string& msg) {
            events.push_back({kind, result, msg});
            order.push_back(kind + " " + std::to_string(result));
        };
    };
    connection.SetOnConnect1(record("connect"));
    connection.SetOnClosed1(record("closed"));
    connection.SetOnPoorNetWarning1(record("poor"));
    connection.SetReceivePkgHandle1([this](const std::vector<uint8_t>& bytes) {
        messages.push_back(bytes);
        order.push_back("msg " + Text(bytes));
    });
}

size_t ConnectionRecorder::Count(const std::string& kind) const {
    size_t count = 0;
    for (const RecordedEvent& e : events) {
        count += e.kind == kind ? 1 : 0;
    }
    return count;
}

std::vector<int> ConnectionRecorder::Results(const std::string& kind) const {
    std::vector<int> results;
    for (const RecordedEvent& e : events) {
        if (e.kind == kind) {
            results.push_back(e.result);
        }
    }
    return results;
}

bool ConnectionRecorder::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // Qualified because the plain name would find this member instead of the free function.
    return NetworkTest::PumpUntil(connection, done, limit);
}

bool SpinPumpUntil(Framework::Network::VxNetworkBase& connection, const std::function<bool()>& done,
                   std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (true) {
        // Pumps before checking, so UpdateNetwork runs at least once even with a limit of zero.
        connection.UpdateNetwork();
        if (done()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::yield();
    }
}

bool PumpUntil(Framework::Network::VxNetworkBase& connection, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (true) {
        connection.UpdateNetwork();
        if (done()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        // Cutting the worker's pause short keeps round trips fast; nothing here depends on its pacing.
        if (!connection.WaitForPasses(1, 2ms)) {
            // When no worker pass came, this pause keeps the loop from spinning.
            std::this_thread::sleep_for(1ms);
        }
    }
}

}  // namespace NetworkTest
