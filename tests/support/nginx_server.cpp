/*
 * Runs nginx as a child process and reads back what it served. The constructor picks a port,
 * writes a config into the work folder, launches the program and polls until a TCP connection
 * succeeds, trying another port when the chosen one was taken. Requests are not observed live:
 * nginx appends one JSON object per line to its access log, and each query reads and parses that
 * file again. The log format in WriteConfig and the keys in ParseLogLine therefore have to change
 * together.
 */
#include "support/nginx_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace TestSupport {
namespace {

namespace fs = std::filesystem;

// Applies to each launch attempt, not to the constructor as a whole.
constexpr std::chrono::seconds START_LIMIT{10};
constexpr std::chrono::seconds STOP_LIMIT{5};
// A free port found by binding port 0 may be taken by someone else before nginx binds it.
constexpr int START_ATTEMPTS = 5;

// A socket descriptor closed with its scope.
class Socket {
  public:
    // SOCK_CLOEXEC keeps the descriptor out of programs started while it is open. A failed
    // socket() leaves a negative fd_, which callers test through Fd().
    Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Binding port 0 makes the kernel choose a port, and getsockname reads the choice back into
// `address`. The probe closes on return, which frees the port for nginx to bind.
uint16_t FreePort() {
    Socket probe;
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (probe.Fd() < 0 || bind(probe.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe.Fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("NginxServer: no free loopback port");
    }
    return ntohs(address.sin_port);
}

// Connects and closes without sending a request, so polling adds no line to the access log that
// tests count.
bool Answers(uint16_t port) {
    Socket client;
    const sockaddr_in address = Loopback(port);
    return client.Fd() >= 0 &&
           connect(client.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Config strings are quoted so that paths with blanks survive; nginx knows no other escape we need.
std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Needs a JSON object, since value() throws on other kinds; Requests filters for that. Missing
// keys take the defaults given here.
NginxRequest ParseLogLine(const nlohmann::json& line) {
    NginxRequest request;
    request.method = line.value("method", "");
    request.path = line.value("path", "");
    request.query = line.value("query", "");
    request.status = line.value("status", 0);
    request.range = line.value("range", "");
    // The type of the default decides the result type: a plain 0 would read the size as int and
    // narrow large bodies.
    request.bodyBytes = line.value("bytes", int64_t{0});
    request.completed = line.value("completion", "") == "OK";
    return request;
}

}  // namespace

fs::path NginxServer::Executable() {
    // A non-empty override is returned without checking that it exists; an empty one counts as
    // unset.
    if (const char* overridden = std::getenv("REELSHELL_NGINX"); overridden != nullptr && *overridden != 0) {
        return overridden;
    }
    std::string searched = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    searched += ":/usr/sbin:/sbin:/usr/local/sbin";
    std::stringstream folders(searched);
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry means the current directory: "/usr/bin::/opt" tries /usr/bin, then
        // ".", then /opt, and the sbin folders last.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "nginx";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    throw std::runtime_error(
        "NginxServer: nginx is not installed (scripts/install-deps.sh installs nginx-light); searched " +
        searched);
}

// The root is made absolute because nginx resolves relative paths against its prefix, which
// StartOn sets to the work folder.
NginxServer::NginxServer(fs::path root, NginxOptions options)
    : root_(fs::absolute(std::move(root))), options_(options) {
    const fs::path program = Executable();
    std::string failure;
    for (int attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
        const uint16_t port = options_.port != 0 ? options_.port : FreePort();
        if (StartOn(port, failure)) {
            port_ = port;
            return;
        }
        // Another attempt makes sense just for a lost race over a port chosen here. The test
        // relies on nginx's own bind error, which reaches `failure` through the output and
        // error.log. A caller's fixed port gets a single attempt.
        const bool portTaken = failure.find("Address already in use") != std::string::npos;
        if (options_.port != 0 || !portTaken) {
            break;
        }
    }
    throw std::runtime_error("NginxServer: " + program.string() + " did not start: " + failure);
}

NginxServer::~NginxServer() {
    Stop();
}

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void NginxServer::WriteConfig(uint16_t port) const {
    const fs::path& work = work_.Path();
    std::ostringstream config;
    // escape=json keeps each line parseable when a URI or header contains quotes. Status and byte
    // count are unquoted so that they parse as numbers. The temp paths replace built-in defaults,
    // which may lie in folders the test user can't write.
    config << "daemon off;\n"
           // Without a master the serving process is this test's child: it can read the 0700 work
           // folder, and SIGTERM to the pid ends all of it.
           << "master_process off;\n"
           << "worker_processes 1;\n"
           << "pid " << Quoted(work / "nginx.pid") << ";\n"
           << "error_log " << Quoted(work / "error.log") << " warn;\n"
           << "events { worker_connections 256; }\n"
           << "http {\n"
           << "    log_format probe escape=json '{\"method\":\"$request_method\",\"path\":\"$uri\","
              "\"query\":\"$args\",\"status\":$status,\"range\":\"$http_range\","
              "\"bytes\":$body_bytes_sent,\"completion\":\"$request_completion\"}';\n"
           << "    access_log " << Quoted(work / "access.log") << " probe;\n"
           << "    client_body_temp_path " << Quoted(work / "client_body") << ";\n"
           << "    proxy_temp_path " << Quoted(work / "proxy") << ";\n"
           << "    fastcgi_temp_path " << Quoted(work / "fastcgi") << ";\n"
           << "    uwsgi_temp_path " << Quoted(work / "uwsgi") << ";\n"
           << "    scgi_temp_path " << Quoted(work / "scgi") << ";\n"
           << "    types { application/json json; text/plain txt; application/octet-stream u; }\n"
           << "    default_type application/octet-stream;\n"
           << "    server {\n"
           << "        listen 127.0.0.1:" << port << ";\n"
           << "        root " << Quoted(root_) << ";\n";
    if (options_.limitRate > 0) {
        config << "        limit_rate " << options_.limitRate << ";\n";
    }
    config << "    }\n"
           << "}\n";
    // Truncating lets a further attempt replace the config with its new port. The stream closes on
    // return, so the file is complete before nginx is launched.
    std::ofstream out(work / "nginx.conf", std::ios::trunc);
    out << config.str();
}

bool NginxServer::StartOn(uint16_t port, std::string& failure) {
    WriteConfig(port);
    const fs::path& work = work_.Path();
    // Removes the previous attempt's messages; an old "Address already in use" would otherwise
    // make an unrelated failure look like a taken port.
    fs::remove(work / "error.log");
    // -e directs messages to error.log even before the config has been read, so config errors are
    // captured too.
    process_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{.args = {Executable().string(), "-p", work.string(), "-c",
                                       (work / "nginx.conf").string(), "-e", (work / "error.log").string()},
                              .env = {},
                              .outputFile = work / "output.txt"});
    // Set before the wait because WaitUntilAnswering reads port_.
    port_ = port;
    if (WaitUntilAnswering(failure)) {
        return true;
    }
    process_.reset();
    return false;
}

bool NginxServer::WaitUntilAnswering(std::string& failure) {
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    while (std::chrono::steady_clock::now() < deadline) {
        // Checked on every round so that a process that exits is reported at once with its output,
        // not after the full time limit.
        if (!process_->IsRunning()) {
            failure = "it ended at once: " + process_->Output() + ReadText(work_.Path() / "error.log");
            return false;
        }
        if (Answers(port_)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    failure = "no answer on port " + std::to_string(port_) + " within " +
              std::to_string(START_LIMIT.count()) + " s: " + ReadText(work_.Path() / "error.log");
    return false;
}

// Safe to call repeatedly: the first call clears process_, and later ones, including the
// destructor's, return early. The work folder belongs to a separate member and outlives the
// process.
void NginxServer::Stop() {
    if (!process_) {
        return;
    }
    process_->Signal(SIGTERM);
    process_->Wait(STOP_LIMIT);
    process_.reset();  // kills it when SIGTERM was not enough
}

std::vector<NginxRequest> NginxServer::Requests() const {
    std::vector<NginxRequest> requests;
    std::ifstream log(work_.Path() / "access.log");
    for (std::string line; std::getline(log, line);) {
        // With exceptions turned off, a line caught half-written parses to a discarded value,
        // which is_object() rejects; a later call reads it whole.
        const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object()) {
            requests.push_back(ParseLogLine(parsed));
        }
    }
    return requests;
}

// Compares the whole decoded path: a request for "/a.json?x=1" is found under "/a.json", not under
// the form with the query.
std::vector<NginxRequest> NginxServer::Requests(const std::string& path) const {
    std::vector<NginxRequest> matching;
    for (NginxRequest& request : Requests()) {
        if (request.path == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

std::vector<NginxRequest> NginxServer::WaitForRequests(const std::string& path, size_t count,
                                                       std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        std::vector<NginxRequest> requests = path.empty() ? Requests() : Requests(path);
        // The log is read before the deadline is tested, so even a zero limit gives one look. On
        // timeout the result may be shorter than `count`: waiting for 2 with 1 logged returns that
        // 1, so callers should check the size before indexing.
        if (requests.size() >= count || std::chrono::steady_clock::now() >= deadline) {
            return requests;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace TestSupport
