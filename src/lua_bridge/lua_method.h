// The host's handle on one script function: the domain that made it and the function's registry
// reference there. Created only by the native binding. Calls are main-thread only; releasing is not: the
// last copy of a handle may die on any thread, so the reference is queued and released on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "lua_bridge/zlua_native.h"

namespace ZLua {

class LuaMethod {
  public:
    // Only the binding can name this, so only it can create handles.
    class Key {
        friend class ZLuaNative;
        Key() = default;
    };

    LuaMethod(Key, intptr_t domainId, int refIndex, std::string name, LuaStaleCallPolicy stalePolicy);
    // Finalization: queues the reference unless Dispose already did.
    ~LuaMethod();
    LuaMethod(const LuaMethod&) = delete;
    LuaMethod& operator=(const LuaMethod&) = delete;

    // Queues the reference for release once; later calls, and the destructor, do nothing.
    void Dispose();
    bool IsDisposed() const { return _disposed.load(std::memory_order_acquire); }

    // "module.function", for messages.
    const std::string& Name() const { return name_; }

    template <typename R, typename... A>
    R Call(const A&... args) const;

  private:
    // False when the call must not go on (a skipped stale call); throws when it is refused.
    bool CheckCallable(const LuaDomain& domain) const;

    const intptr_t _domainId;
    const int _refIndex;
    std::atomic<bool> _disposed{false};
    const std::string name_;
    const LuaStaleCallPolicy stalePolicy_;
};

template <typename R, typename... A>
R LuaMethod::Call(const A&... args) const {
    LuaDomain& domain = ZLuaNative::Domain();
    if (!CheckCallable(domain)) {
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            return R{};
        }
    }
    return domain.Call<R>(_refIndex, args...);
}

}  // namespace ZLua
