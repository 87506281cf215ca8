// A script function handed to the host as a callback: holds a registry reference in the domain that made
// it, and releases it through the domain's release queue when the last copy goes (on any thread). Calls run
// on the main thread only, through the domain's error handler, and are refused once the domain has been
// rebuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "lua_bridge/lua_api.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace ZLua {

class BindingDomain;

class ScriptCallable final : public Platform::Callable {
  public:
    // `function` is the address of the Lua function (lua_topointer), which names it while any callable
    // holds a reference to it.
    ScriptCallable(BindingDomain& domain, intptr_t domainId, int refIndex, const void* function,
                   std::shared_ptr<const Platform::CallableSignature> signature);
    ~ScriptCallable() override;
    ScriptCallable(const ScriptCallable&) = delete;
    ScriptCallable& operator=(const ScriptCallable&) = delete;

    // The function at `index` as a callable of the given signature (`shared` or a copy of `plain`; neither:
    // any arguments, one result of any kind). Raises.
    static std::shared_ptr<Platform::Callable> Make(
        lua_State* L, int index, const std::shared_ptr<const Platform::CallableSignature>* shared,
        const Platform::CallableSignature* plain);

    Platform::Value Invoke(std::span<const Platform::Value> args) override;
    // The same function of the same domain.
    bool SameTarget(const Platform::Callable& other) const override;
    // False once its domain was reset.
    bool IsLive() const override;

    // True when `L` is a thread of the live domain that made this callable.
    bool BelongsTo(lua_State* L) const;
    int Ref() const { return refIndex_; }

  private:
    struct Call;
    static int Trampoline(lua_State* L);

    BindingDomain& domain_;
    const intptr_t domainId_;
    const int refIndex_;
    const void* const function_;
    const std::shared_ptr<const Platform::CallableSignature> signature_;
};

}  // namespace ZLua
