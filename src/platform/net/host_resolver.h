// Name resolution that its caller waits on in slices and may abandon. The system lookup has no time limit
// of its own, so it runs on a short-lived helper thread; an abandoned lookup finishes there and is dropped.
// One object belongs to one thread; the helper shares only its result block with it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/net_address.h"

namespace Platform {

class HostResolver {
  public:
    // Starts resolving `host`. A numeric address is answered at once, without a helper thread.
    explicit HostResolver(const std::string& host);
    // Never waits for the helper thread.
    ~HostResolver() = default;
    HostResolver(const HostResolver&) = delete;
    HostResolver& operator=(const HostResolver&) = delete;

    // Waits at most `timeout` for the answer; true once it has arrived.
    bool WaitFor(std::chrono::milliseconds timeout);

    // Valid once WaitFor returned true: the addresses in the resolver's order (empty when the name has
    // none), and the resolver's reason when there are none.
    const std::vector<NetAddress>& Addresses() const { return state_->addresses; }
    const std::string& ErrorText() const { return state_->error; }

  private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
        std::vector<NetAddress> addresses;
        std::string error;
    };

    static void Lookup(const std::string& host, State& state);

    std::shared_ptr<State> state_;
};

}  // namespace Platform
