// The native binding's entry points: the one live script domain, its rebuilds, the function lookup that
// hands out callables, and the release queue of script references. Only LuaNatvAppDomain and LuaMethod
// call them; everything but AddPendingRef is main-thread only and checks it.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "lua_bridge/lua_domain.h"
#include "lua_bridge/lua_module_source.h"

namespace ZLua {

class LuaDelegateType;

// What a callable does when called after the domain it was bound to has been rebuilt.
enum class LuaStaleCallPolicy {
    Refuse,  // throws, telling the caller to bind again
    Skip,    // logs one warning and does nothing (for callbacks that the host raises blindly)
};

class ZLuaNative {
  public:
    ZLuaNative() = delete;

    static void InitializeInternal(LuaModuleLoader moduleLoader);
    static void ResetInternal(LuaModuleLoader moduleLoader);
    static void ProcessPendingRefReleases();
    // A callable of `delegateType` bound to the function, or an empty value when there is none.
    static std::any GetFunctionInternal(const LuaDelegateType& delegateType, const std::string& luaModule,
                                        const std::string& luaMethodName,
                                        LuaStaleCallPolicy stalePolicy = LuaStaleCallPolicy::Refuse);
    // Any thread, at any time.
    static void AddPendingRef(intptr_t domainId, int refIndex);

    // The live domain; throws System::InvalidOperationException when there is none or off the main thread.
    static LuaDomain& Domain();
    static bool HasDomain() { return s_domain != nullptr; }

    // Destroys the domain, so that the next InitializeInternal starts over. For the end of a run: tests
    // that start one engine after another, or a host that shuts the game down.
    static void Shutdown();
    // Lets tests reach the end of the identity space without building 2^63 domains.
    static void SetNextDomainIdForTesting(intptr_t nextId) { s_nextDomainId = nextId; }

  private:
    static intptr_t TakeDomainId();

    static inline std::unique_ptr<LuaDomain> s_domain;
    static inline intptr_t s_nextDomainId = 1;
};

}  // namespace ZLua

// Makes the native modules ("cjson", "cjson.safe", "lpeg", "bl_struct") available to require in the live
// domain: 0 on success, 1 when there is no domain yet, 2 when registering failed.
extern "C" int32_t zlua_register_modules();
