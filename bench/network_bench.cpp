// The game-server connection against the dev game server on loopback, encrypted as in production:
//   - Echo/<payload bytes>: messages per second, MB/s and the client's CPU cost per MB (both directions
//     encrypted and decrypted by the client) through one connection, with a window of messages in flight;
//   - RoundTrip/64: one 64-byte message in flight at a time, from SendMessage to the receive callback on a
//     busy frame loop, median and percentiles; beside it PlainEcho/64, a plain blocking TCP client that does
//     the same key step and AES work against the same server (the floor of what a round trip can cost);
//   - LargeSend/<bytes>: how long SendMessage of one large message holds the main thread;
//   - IdlePump: heap allocations per frame pump of an idle connected connection, worker included (none
//     expected);
//   - before the benchmarks, 200 idle connections with heartbeats: resident memory (VmRSS) and CPU time
//     (getrusage) of this process over a time window.
// bench/network_bench.sh runs this and compares the CPU cost with `openssl speed -evp aes-128-cbc`.
// Options (before the benchmark library's own): --idle-connections=N (200), --idle-seconds=S (10).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "../tools/devserver/dev_protocol.h"
#include "network/frame_header.h"
#include "network/socket_crypto.h"
#include "network/vx_tcp_network.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"

namespace {

using DevServer::DevCommand;
using Framework::Network::VxNetworkBase;
using Framework::Network::VxTcpNetwork;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// 16 characters, the length of one AES block. The server gets this text through --iv and the
// client through socket_aes_iv, so a change here reaches both ends together.
constexpr const char* IV = "8642097531864209";

double CpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads a line such as "VmRSS:   5120 kB": substr(6) drops the label, and stol skips the blanks
// and stops at the unit, giving 5120. Without such a line the result is -1.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// A throw-away key pair, the deployment settings that hold its private half, and the dev server as a
// child process that has the public half. Everything goes when the process ends.
class BenchServer {
  public:
    static BenchServer& Shared() {
        static BenchServer server;
        return server;
    }
    uint16_t Port() const { return port_; }
    const std::string& PrivateKeyXml() const { return xml_; }
    ~BenchServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

  private:
    BenchServer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reelshell-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        dir_ = pattern;
        const std::string privateFile = (dir_ / "client.pem").string();
        const std::string publicFile = (dir_ / "client.pub").string();
        if (std::system(("openssl genrsa -out '" + privateFile + "' 2048 2>/dev/null && openssl rsa -in '" +
                         privateFile + "' -pubout -out '" + publicFile + "' 2>/dev/null")
                            .c_str()) != 0) {
            throw std::runtime_error("openssl could not make a key pair");
        }
        std::stringstream pem;
        pem << std::ifstream(privateFile).rdbuf();
        xml_ = Platform::Crypto::RsaPrivateKey::FromPem(pem.str()).ToXml();
        std::filesystem::remove(privateFile);
        Platform::DeploySettings::LoadFromText("{\"socket_rsa_private_key_xml\": \"" + xml_ +
                                               "\", \"socket_aes_iv\": \"" + IV + "\"}");
        Start(publicFile);
    }

    void Start(const std::string& publicFile) {
        const char* overridden = std::getenv("REELSHELL_DEVSERVER");
        // Without the environment variable, the server is looked for beside this program's
        // directory: /build/bench/network_bench gives /build/tools/devserver.
        const std::string program =
            overridden ? overridden
                       : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                          "tools" / "devserver")
                             .string();
        std::vector<std::string> args{program, "--client-public-key", publicFile, "--iv", IV};
        // These pointers refer to the strings in `args`, so `args` must not be changed or resized
        // before execv. execv finds the end of the list by the null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int out[2];
        // With O_CLOEXEC both pipe ends close in the child at execv. The copy that dup2 puts on
        // standard output does not inherit the flag and stays open.
        if (pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2");
        }
        pid_ = fork();
        if (pid_ == 0) {
            // The destructor does not run when this process is killed; the kernel then kills the
            // server instead. The setting survives execv.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(out[1], STDOUT_FILENO);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit ends the child without running the exit
            // handlers and stream flushes it inherited from the parent.
            _exit(127);
        }
        // While the parent held a write end, read could never report end of file, and a server
        // that died early would cost the full poll time-out.
        close(out[1]);
        std::string line;
        pollfd entry{out[0], POLLIN, 0};
        char chunk[128];
        // The line may come in pieces, so read until a newline. Each wait is at most 10 s; a
        // time-out, an error or end of file leaves the line as it is for the check below.
        while (line.find('\n') == std::string::npos && poll(&entry, 1, 10000) > 0) {
            const ssize_t got = read(out[0], chunk, sizeof(chunk));
            if (got <= 0) {
                break;
            }
            line.append(chunk, static_cast<size_t>(got));
        }
        close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
            throw std::runtime_error("the dev server did not start (" + program + ")");
        }
        port_ = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    }

    std::filesystem::path dir_;
    std::string xml_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// One keyed connection and the count of what it has received.
struct Client {
    Client() : connection(std::make_shared<VxTcpNetwork>(2097152, 10485760)) {
        connection->SetTickMsgCopy(DevCommand::Ping());
        // The handlers are set before Connect, so an early connect or close finds them in place.
        connection->SetOnConnect1([this](VxNetworkBase*, int32_t, const std::string&) { connected = true; });
        connection->SetOnClosed1([this](VxNetworkBase*, int32_t, const std::string&) { closed = true; });
        connection->SetReceivePkgHandle1([this](const std::vector<uint8_t>& bytes) {
            ++received;
            receivedBytes += static_cast<int64_t>(bytes.size());
        });
        connection->SetHostPort("127.0.0.1", BenchServer::Shared().Port());
        connection->Connect();
    }
    std::shared_ptr<VxTcpNetwork> connection;
    bool connected = false;
    bool closed = false;
    int64_t received = 0;
    int64_t receivedBytes = 0;
};

// Pumps like a 1 ms frame loop until `done`; false on time-out.
template <typename Done>
bool PumpUntil(std::vector<std::unique_ptr<Client>>& clients, Done done, std::chrono::seconds limit) {
    // The condition is tested before the deadline, so one that already holds succeeds without a
    // pump. The limit is looked at once per pass and can be overrun by one pass and its sleep.
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        for (auto& c : clients) {
            c->connection->UpdateNetwork();
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One client connected to the dev server, in the list PumpUntil takes; empty, with the benchmark skipped,
// when it cannot connect.
std::vector<std::unique_ptr<Client>> ConnectOne(benchmark::State& state) {
    std::vector<std::unique_ptr<Client>> clients;
    clients.push_back(std::make_unique<Client>());
    Client& client = *clients[0];
    if (!PumpUntil(
            clients, [&] { return client.connected || client.closed; }, 30s) ||
        !client.connected) {
        state.SkipWithError("could not connect to the dev server");
        clients.clear();
    }
    return clients;
}

void Echo(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    const size_t payload = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Client>> clients = ConnectOne(state);
    if (clients.empty()) {
        return;
    }
    Client& client = *clients[0];
    // Enough in flight to fill a pass of the worker: about 2 MiB, at most 2048 messages.
    const int64_t window = std::clamp<int64_t>(static_cast<int64_t>((2u << 20) / payload), 1, 2048);
    const std::vector<uint8_t> frame = DevCommand::Echo(std::string(payload - 1, 'm'));
    int64_t messages = 0;
    const long allocationsStart = Bench::AllocationCount();
    const double cpuStart = CpuSeconds();
    for (auto _ : state) {
        const int64_t target = client.received + window;
        for (int64_t i = 0; i < window; ++i) {
            client.connection->SendMessage(frame);
        }
        if (!PumpUntil(
                clients, [&] { return client.received >= target || client.closed; }, 60s) ||
            client.closed) {
            state.SkipWithError("the echo stalled or the connection closed");
            return;
        }
        messages += window;
    }
    const double cpu = CpuSeconds() - cpuStart;
    const long allocations = Bench::AllocationCount() - allocationsStart;
    const double megabytes = static_cast<double>(messages) * static_cast<double>(payload) / 1e6;
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(messages * static_cast<int64_t>(payload));
    state.counters["window"] = static_cast<double>(window);
    // Heap allocations of the whole process (both directions, worker included) per message echoed.
    state.counters["allocs_per_msg"] =
        messages > 0 ? static_cast<double>(allocations) / static_cast<double>(messages) : 0;
    // The client's whole process CPU (main thread and worker) per MB of payload sent and received back.
    state.counters["cpu_us_per_MB"] = megabytes > 0 ? cpu * 1e6 / megabytes : 0;
    client.connection->Dispose();
}
BENCHMARK(Echo)->Arg(64)->Arg(1024)->Arg(65536)->UseRealTime()->MeasureProcessCPUTime()->MinTime(3.0)->Unit(
    benchmark::kMillisecond);

// Median and spread of per-iteration samples, in microseconds.
void ReportLatencies(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p10_us"] = at(0.1);
    state.counters["p90_us"] = at(0.9);
    state.counters["max_us"] = micros.back();
}

// One message in flight: SendMessage, then a frame loop without pause (a very high frame rate) until the
// reply has reached the receive callback.
void RoundTrip(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    const size_t payload = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Client>> clients = ConnectOne(state);
    if (clients.empty()) {
        return;
    }
    Client& client = *clients[0];
    const std::vector<uint8_t> frame = DevCommand::Echo(std::string(payload - 1, 'r'));
    std::vector<double> micros;
    for (auto _ : state) {
        const int64_t target = client.received + 1;
        const auto start = Clock::now();
        client.connection->SendMessage(frame);
        while (client.received < target && !client.closed) {
            client.connection->UpdateNetwork();
            if (Clock::now() - start > 10s) {
                break;
            }
        }
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (client.received < target) {
            state.SkipWithError("the echo stalled or the connection closed");
            return;
        }
        state.SetIterationTime(us / 1e6);
        micros.push_back(us);
    }
    ReportLatencies(state, micros);
    client.connection->Dispose();
}
BENCHMARK(RoundTrip)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The peer of RoundTrip: a plain blocking TCP client of the same server, with the same key step and the
// same AES work per message, one blocking send and one blocking read per round trip.
class PlainClient {
  public:
    explicit PlainClient(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            throw std::runtime_error("plain client: connect failed");
        }
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        const std::vector<uint8_t> keyFrame = ReadFrame();
        const std::vector<uint8_t> key =
            Platform::Crypto::RsaPrivateKey::FromXml(BenchServer::Shared().PrivateKeyXml())
                .DecryptPkcs1(keyFrame);
        const std::string iv = IV;
        aes_ = std::make_unique<Platform::Crypto::AesCbc>(
            key, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(iv.data()), iv.size()));
    }
    ~PlainClient() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    // Sends one request body and returns the size of the decrypted reply.
    size_t RoundTrip(std::span<const uint8_t> body) {
        const std::vector<uint8_t> ciphertext = aes_->Encrypt(body);
        std::vector<uint8_t> frame(4 + ciphertext.size());
        Framework::Network::FrameHeader::Write(frame.data(), static_cast<uint32_t>(ciphertext.size()));
        std::copy(ciphertext.begin(), ciphertext.end(), frame.begin() + 4);
        WriteAll(frame.data(), frame.size());
        return aes_->Decrypt(ReadFrame()).size();
    }

  private:
    void WriteAll(const uint8_t* data, size_t size) {
        while (size > 0) {
            const ssize_t sent = send(fd_, data, size, MSG_NOSIGNAL);
            if (sent <= 0) {
                throw std::runtime_error("plain client: send failed");
            }
            data += sent;
            size -= static_cast<size_t>(sent);
        }
    }
    void ReadAll(uint8_t* data, size_t size) {
        while (size > 0) {
            const ssize_t got = recv(fd_, data, size, 0);
            if (got <= 0) {
                throw std::runtime_error("plain client: the server closed");
            }
            data += got;
            size -= static_cast<size_t>(got);
        }
    }
    std::vector<uint8_t> ReadFrame() {
        uint8_t header[4];
        ReadAll(header, sizeof(header));
        std::vector<uint8_t> payload(Framework::Network::FrameHeader::Read(header));
        ReadAll(payload.data(), payload.size());
        return payload;
    }

    int fd_ = -1;
    std::unique_ptr<Platform::Crypto::AesCbc> aes_;
};

void PlainEcho(benchmark::State& state) {
    const size_t payload = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> body(payload, 'r');
    body[0] = static_cast<uint8_t>(DevServer::Command::Echo);
    std::unique_ptr<PlainClient> client;
    try {
        client = std::make_unique<PlainClient>(BenchServer::Shared().Port());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<double> micros;
    int64_t messages = 0;
    const double cpuStart = CpuSeconds(RUSAGE_THREAD);
    for (auto _ : state) {
        const auto start = Clock::now();
        if (client->RoundTrip(body) != payload) {
            state.SkipWithError("the plain client's echo came back wrong");
            return;
        }
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.SetIterationTime(us / 1e6);
        micros.push_back(us);
        ++messages;
    }
    const double megabytes = static_cast<double>(messages) * static_cast<double>(payload) / 1e6;
    state.counters["cpu_us_per_MB"] =
        megabytes > 0 ? (CpuSeconds(RUSAGE_THREAD) - cpuStart) * 1e6 / megabytes : 0;
    ReportLatencies(state, micros);
}
// 64 bytes: the floor of a round trip; 64 KB: the client CPU per byte of a client that does nothing but
// block on its socket and run the cipher, one message at a time.
BENCHMARK(PlainEcho)->Arg(64)->Arg(65536)->UseManualTime()->Unit(benchmark::kMicrosecond);

// How long one SendMessage of a large message holds the main thread; the echo is awaited untimed.
void LargeSend(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    const size_t payload = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Client>> clients = ConnectOne(state);
    if (clients.empty()) {
        return;
    }
    Client& client = *clients[0];
    const std::vector<uint8_t> frame = DevCommand::Echo(std::string(payload - 1, 'L'));
    std::vector<double> micros;
    for (auto _ : state) {
        const int64_t target = client.received + 1;
        const auto start = Clock::now();
        client.connection->SendMessage(frame);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.SetIterationTime(us / 1e6);
        micros.push_back(us);
        if (!PumpUntil(
                clients, [&] { return client.received >= target || client.closed; }, 60s) ||
            client.closed) {
            state.SkipWithError("the echo stalled or the connection closed");
            return;
        }
    }
    ReportLatencies(state, micros);
    client.connection->Dispose();
}
// The largest echo whose reply still fits the manager's 10 MiB receive buffer.
BENCHMARK(LargeSend)->Arg((10 << 20) - 64)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void IdlePump(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    std::vector<std::unique_ptr<Client>> clients = ConnectOne(state);
    if (clients.empty()) {
        return;
    }
    const long before = Bench::AllocationCount();
    int64_t pumps = 0;
    for (auto _ : state) {
        clients[0]->connection->UpdateNetwork();
        ++pumps;
    }
    const long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_pump"] = static_cast<double>(allocations) / static_cast<double>(pumps);
    clients[0]->connection->Dispose();
}
BENCHMARK(IdlePump)->MinTime(1.0);

// Takes matching options out of argv by moving the others forward, and lowers argc. With "prog
// --idle-seconds=5 --x", 5 is returned and "prog --x" remains. The last of several wins; text that
// is not a number makes stoi throw.
int IntOption(int& argc, char** argv, const std::string& name, int fallback) {
    const std::string prefix = "--" + name + "=";
    int value = fallback;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(prefix, 0) == 0) {
            value = std::stoi(arg.substr(prefix.size()));
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

int IdleConnections(int count, int seconds) {
    Platform::Debug::SetConsoleEnabled(false);
    BenchServer::Shared();
    const long rssBefore = ResidentKiB();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<Client>());
    }
    auto connectedCount = [&] {
        int n = 0;
        for (auto& c : clients) {
            n += c->connected ? 1 : 0;
        }
        return n;
    };
    if (!PumpUntil(
            clients, [&] { return connectedCount() == count; }, 60s)) {
        std::printf("idle connections: only %d of %d connected\n", connectedCount(), count);
        return 1;
    }
    const long rssConnected = ResidentKiB();
    const double cpuStart = CpuSeconds();
    const double mainStart = CpuSeconds(RUSAGE_THREAD);
    const auto start = Clock::now();
    // A 60-frames-per-second loop pumping every connection, as the network manager does.
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        for (auto& c : clients) {
            c->connection->UpdateNetwork();
        }
        std::this_thread::sleep_for(16ms);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;
    const double mainCpu = CpuSeconds(RUSAGE_THREAD) - mainStart;
    const long rssAfter = ResidentKiB();
    int64_t pongs = 0;
    int closed = 0;
    for (auto& c : clients) {
        pongs += c->received;
        closed += c->closed ? 1 : 0;
    }
    std::printf("\n%d idle encrypted connections with heartbeats (every 3 s), %.1f s:\n", count, wall);
    std::printf(
        "  VmRSS: %ld KiB before, %ld KiB connected (+%.1f KiB per connection), %ld KiB after the window\n",
        rssBefore, rssConnected, static_cast<double>(rssConnected - rssBefore) / count, rssAfter);
    std::printf(
        "  CPU (getrusage, user+system): %.3f s over %.1f s = %.2f%% of one core (%.1f us per "
        "connection-second)\n",
        cpu, wall, 100.0 * cpu / wall, 1e6 * cpu / (wall * count));
    std::printf(
        "  of which the main thread's frame pumps: %.3f s (%.2f%% of one core), the workers: %.3f s\n",
        mainCpu, 100.0 * mainCpu / wall, cpu - mainCpu);
    std::printf("  heartbeats answered: %lld, connections closed: %d\n", static_cast<long long>(pongs),
                closed);
    std::printf(
        "IDLE_RESULT connections=%d seconds=%.1f rss_kib_before=%ld rss_kib_connected=%ld "
        "rss_kib_after=%ld cpu_seconds=%.3f pongs=%lld closed=%d\n",
        count, wall, rssBefore, rssConnected, rssAfter, cpu, static_cast<long long>(pongs), closed);
    for (auto& c : clients) {
        c->connection->Dispose();
    }
    return closed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int idleCount = IntOption(argc, argv, "idle-connections", 200);
    const int idleSeconds = IntOption(argc, argv, "idle-seconds", 10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // First, so that the process's memory is that of the idle connections and not what the throughput
    // benchmarks left behind.
    const int idle = idleCount > 0 ? IdleConnections(idleCount, idleSeconds) : 0;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return idle;
}
