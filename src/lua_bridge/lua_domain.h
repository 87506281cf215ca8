// One script domain: a Lua state with the standard libraries, the module searcher that reads from the host
// loader, the error handler, the zlua utility table, and the registry references that host handles hold.
// Owned by the native binding (ZLuaNative), which builds a new one at every reset. Main thread only.
//
// Every call into the state happens inside a protected call, so that no script (nor a memory error) can
// unwind through host frames or reach Lua's panic handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "lua_bridge/lua_api.h"
#include "lua_bridge/lua_module_source.h"
#include "lua_bridge/lua_value_traits.h"

namespace ZLua {

struct LuaPendingRef;

// What tests and diagnostics can see of a domain's bookkeeping.
struct LuaDomainStats {
    int liveReferences = 0;     // registry references held for host handles
    size_t registryLength = 0;  // border of the registry's array part: grows when references leak
    size_t memoryBytes = 0;     // heap in use by the state
};

class LuaDomain {
  public:
    // Builds the state; throws ZLua::ZLuaException when the state cannot be created or set up.
    LuaDomain(intptr_t id, LuaModuleLoader loader);
    ~LuaDomain();
    LuaDomain(const LuaDomain&) = delete;
    LuaDomain& operator=(const LuaDomain&) = delete;

    intptr_t Id() const { return id_; }
    // True while a host call into a script function is on the stack (the state must not be destroyed).
    bool InCall() const { return callDepth_ > 0; }

    // A registry reference to `luaModule`.`luaMethodName` when it is a function, LUA_NOREF otherwise.
    // Never runs script code and never throws for the script's state.
    int ReferenceFunction(const std::string& luaModule, const std::string& luaMethodName);
    // Counts a registry reference that the host-type binding took itself (a script function handed to the
    // host as a callback); it comes back through the release queue like the others.
    void AdoptReference() { ++liveReferences_; }

    // Marks a host call into the state that does not go through Call (the binding's callbacks), so that
    // InCall() sees it and the state is not destroyed under it.
    class CallDepthGuard {
      public:
        explicit CallDepthGuard(LuaDomain& domain) : domain_(domain) { ++domain_.callDepth_; }
        ~CallDepthGuard() { --domain_.callDepth_; }
        CallDepthGuard(const CallDepthGuard&) = delete;
        CallDepthGuard& operator=(const CallDepthGuard&) = delete;

      private:
        LuaDomain& domain_;
    };
    void ReleaseReferences(const std::vector<LuaPendingRef>& refs);

    // Calls the referenced function with the handler of the domain; a script error throws
    // LuaScriptException with the handler's message.
    template <typename R, typename... A>
    R Call(int refIndex, const A&... args);

    // Puts the native modules into package.preload; false when that failed.
    bool RegisterNativeModules();

    LuaDomainStats Stats() const;
    // The module loader the domain was built with.
    const LuaModuleLoader& Loader() const { return loader_; }

    // For the domain's own tools (module reloads in place, the console), which keep to its rule: every
    // use of the state inside a protected call, under a CallDepthGuard, with the stack left as found.
    lua_State* RawState() const { return state_.get(); }

    // For the VM's own callbacks (the module loader global, warnings).
    static LuaDomain* FromState(lua_State* L);
    void OnWarning(std::string_view piece, bool toBeContinued);

  private:
    struct StateCloser {
        void operator()(lua_State* L) const;
    };

    // Keeps the call depth and the stack top for one call, whatever way it ends.
    class CallScope {
      public:
        explicit CallScope(LuaDomain& domain);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
        int Base() const { return base_; }

      private:
        LuaDomain& domain_;
        int base_;
    };

    template <typename... A>
    struct PackedArgs {
        std::tuple<const A&...> args;
        static void Push(lua_State* L, const void* packed) {
            std::apply([L](const A&... a) { (LuaValueTraits<A>::Push(L, a), ...); },
                       static_cast<const PackedArgs*>(packed)->args);
        }
    };
    using ArgsPusher = void (*)(lua_State*, const void*);

    void Build();
    void ReserveStack(int slots);
    // Pushes the handler and the function above `base` without raising; throws when the handler is gone.
    void PushHandlerAndFunction(int refIndex);
    // The call through a protected trampoline, for arguments whose push may allocate.
    int CallPacked(int refIndex, ArgsPusher pusher, const void* packed, int argCount, int resultCount);
    [[noreturn]] void ThrowCallError(int base);
    [[noreturn]] static void ThrowResultMismatch(std::string_view expected, lua_State* L);
    std::string ErrorMessageAtTop() const;

    intptr_t id_;
    LuaModuleLoader loader_;
    std::unique_ptr<lua_State, StateCloser> state_;
    int callDepth_ = 0;
    int liveReferences_ = 0;
    // The handler's global name as a registry reference, so that looking it up allocates nothing.
    int handlerKeyRef_ = LUA_NOREF;
    std::string warning_;
    bool warningsOn_ = true;
};

template <typename R, typename... A>
R LuaDomain::Call(int refIndex, const A&... args) {
    constexpr int argCount = static_cast<int>(sizeof...(A));
    constexpr int resultCount = std::is_void_v<R> ? 0 : 1;
    CallScope scope(*this);
    lua_State* L = state_.get();
    ReserveStack(argCount + 4);
    int status = LUA_OK;
    if constexpr ((LuaValueTraits<A>::PushAllocates || ...)) {
        const PackedArgs<A...> packed{std::tie(args...)};
        status = CallPacked(refIndex, &PackedArgs<A...>::Push, &packed, argCount, resultCount);
    } else {
        PushHandlerAndFunction(refIndex);
        (LuaValueTraits<A>::Push(L, args), ...);
        status = lua_pcall(L, argCount, resultCount, scope.Base() + 1);
    }
    if (status != LUA_OK) {
        ThrowCallError(scope.Base());
    }
    if constexpr (!std::is_void_v<R>) {
        R result{};
        if (!LuaValueTraits<R>::From(L, -1, result)) {
            ThrowResultMismatch(LuaValueTraits<R>::TypeName(), L);
        }
        return result;
    }
}

}  // namespace ZLua
