/*
 * Turns a host name into socket addresses, at once for numeric text and otherwise through a
 * blocking getaddrinfo call on a detached thread. The thread holds its own shared_ptr to the
 * result block, so destroying the resolver mid-lookup leaves the block alive until the thread
 * ends. A lookup publishes its results and `done` together under the lock that WaitFor waits with.
 */
#include "platform/net/host_resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <exception>
#include <thread>

namespace Platform {
namespace {

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

}  // namespace

HostResolver::HostResolver(const std::string& host) : state_(std::make_shared<State>()) {
    NetAddress numeric;
    if (NetAddress::TryParse(host, numeric)) {
        state_->addresses.push_back(numeric);
        state_->done = true;
        return;
    }
    try {
        std::thread([host, state = state_] { Lookup(host, *state); }).detach();
    } catch (const std::exception& e) {
        // A thread that cannot start counts as an answer: no addresses, only a reason, so WaitFor
        // returns true at once instead of running out its timeout.
        state_->error = e.what();
        state_->done = true;
    }
}

void HostResolver::Lookup(const std::string& host, State& state) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    const int rc = host.empty() ? EAI_NONAME : getaddrinfo(host.c_str(), nullptr, &hints, &raw);
    std::unique_ptr<addrinfo, AddrInfoDeleter> list(raw);
    std::vector<NetAddress> found;
    std::string error;
    if (rc != 0) {
        error = gai_strerror(rc);
    }
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6) {
            found.emplace_back(entry->ai_addr, entry->ai_addrlen);
        }
    }
    if (rc == 0 && found.empty()) {
        error = "no address";
    }
    // Locked only after the slow lookup, so a waiting caller can still time out on schedule.
    std::lock_guard guard(state.lock);
    state.addresses = std::move(found);
    state.error = std::move(error);
    state.done = true;
    state.changed.notify_all();
}

bool HostResolver::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock guard(state_->lock);
    return state_->changed.wait_for(guard, timeout, [this] { return state_->done; });
}

}  // namespace Platform
