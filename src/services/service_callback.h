// A result's way back to whoever asked a service for it, usually a script: always on the main thread,
// once. A script error in the callback is logged and goes no further; a callback from a script domain that
// a reboot has replaced since it was given is skipped quietly.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "lua_bridge/g_lua_env.h"
#include "platform/engine/debug.h"

namespace Framework {

template <typename... A>
class ServiceCallback {
  public:
    ServiceCallback() = default;
    // `what` names the call in a log line ("LoginGoogle.Login").
    ServiceCallback(std::function<void(A...)> callback, std::string what)
        : callback_(std::move(callback)), what_(std::move(what)), generation_(GLuaEnv::ResetGeneration()) {}

    explicit operator bool() const { return static_cast<bool>(callback_); }

    // Main thread. True when the callback ran to its end.
    bool operator()(A... args) const {
        if (!callback_ || generation_ != GLuaEnv::ResetGeneration()) {
            return false;
        }
        try {
            callback_(std::forward<A>(args)...);
            return true;
        } catch (const std::exception& e) {
            Platform::Debug::LogError(what_ + ": the callback failed: " + e.what());
            return false;
        }
    }

  private:
    std::function<void(A...)> callback_;
    std::string what_;
    int32_t generation_ = 0;
};

// Runs `delivery` on the main thread in the next frame's update, after what was queued before it. From
// any thread.
void OnMainThread(std::function<void()> delivery);

}  // namespace Framework
