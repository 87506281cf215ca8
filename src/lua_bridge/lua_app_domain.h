// The shell's facade over the script domain. It knows nothing of how the domain is built: at first use it
// finds its backend by qualified name in the backend registry and from then on forwards to the backend's
// runtime. Rebuilds are deferred to the end of the frame, when no script code is on the stack.
//
// Main thread only: every operation checks it first and throws System::InvalidOperationException.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "base/exceptions.h"
#include "lua_bridge/i_lua_runtime.h"
#include "lua_bridge/lua_delegate_type.h"
#include "lua_bridge/lua_module_source.h"

namespace ZLua {

class LuaAppDomain {
  public:
    static constexpr const char* BackendTypeName = "ZLua.LuaNatvAppDomain, ZLua.Natv";

    LuaAppDomain() = delete;

    static void Initialize(const LuaModuleLoader& moduleLoader);
    // Records a rebuild with `moduleLoader` for the end of this frame; a newer request replaces an older
    // one. Throws System::ArgumentNullException for a null loader.
    static void Reset(const LuaModuleLoader& moduleLoader);

    // The script function `luaMethodName` of `luaModule` ("_G", a global table, or a module's require
    // name) as a callable of signature T, or an empty callable when there is no such function. Throws
    // System::ArgumentException for an empty name (the module name is checked first).
    template <typename T>
    static std::function<T> GetFunction(const std::string& luaModule, const std::string& luaMethodName);

    // For the frame pump.
    static void ProcessPendingRefReleases();
    static void FlushPendingReset();
    static bool HasPendingReset() { return static_cast<bool>(s_pendingResetLoader); }

    // Forgets the runtime and any pending rebuild, for tests that start one engine after another.
    static void ResetForNewRun();

  private:
    static ILuaRuntime& EnsureRuntime();
    static std::any GetFunctionUntyped(const LuaDelegateType& delegateType, const std::string& luaModule,
                                       const std::string& luaMethodName);

    static inline std::unique_ptr<ILuaRuntime> s_runtime;
    static inline LuaModuleLoader s_pendingResetLoader;
};

template <typename T>
std::function<T> LuaAppDomain::GetFunction(const std::string& luaModule, const std::string& luaMethodName) {
    std::any result = GetFunctionUntyped(LuaDelegateType::Of<T>(), luaModule, luaMethodName);
    if (!result.has_value()) {
        return {};
    }
    auto* typed = std::any_cast<std::function<T>>(&result);
    if (typed == nullptr) {
        throw System::InvalidCastException("Unable to cast object of type '" +
                                           HostTypeFullName(result.type()) + "' to type '" +
                                           LuaDelegateType::Of<T>().FullName() + "'.");
    }
    return std::move(*typed);
}

}  // namespace ZLua
