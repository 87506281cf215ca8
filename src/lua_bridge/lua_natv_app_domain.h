// The native backend of the script domain: forwards the runtime contract to the entry points of the native
// binding. Registered under "ZLua.LuaNatvAppDomain, ZLua.Natv" by EnsureRegistered.
#pragma once

#include <any>
#include <string>

#include "lua_bridge/i_lua_runtime.h"
#include "lua_bridge/lua_module_source.h"

namespace ZLua {

class LuaDelegateType;

class LuaNatvAppDomain {
  public:
    static constexpr const char* QualifiedName = "ZLua.LuaNatvAppDomain, ZLua.Natv";

    LuaNatvAppDomain() = delete;

    // Puts this backend into the backend registry (once). The program calls it where the script domain
    // is first set up, which also keeps the linker from dropping the backend from a static build.
    static void EnsureRegistered();

    static void Initialize(const LuaModuleLoader& moduleLoader);
    static void Reset(const LuaModuleLoader& moduleLoader);
    // Throws System::ArgumentNullException for a null type and System::ArgumentException for a type that
    // is not callable.
    static std::any GetFunction(const LuaDelegateType* delegateType, const std::string& luaModule,
                                const std::string& luaMethodName);
    static void ProcessPendingRefReleases();

  private:
    // The runtime object the facade creates; it only forwards to the statics above.
    class Runtime final : public ILuaRuntime {
      public:
        void Initialize(const LuaModuleLoader& moduleLoader) override {
            LuaNatvAppDomain::Initialize(moduleLoader);
        }
        void Reset(const LuaModuleLoader& moduleLoader) override { LuaNatvAppDomain::Reset(moduleLoader); }
        void ProcessPendingRefReleases() override { LuaNatvAppDomain::ProcessPendingRefReleases(); }
        std::any GetFunction(const LuaDelegateType* delegateType, const std::string& luaModule,
                             const std::string& luaMethodName) override {
            return LuaNatvAppDomain::GetFunction(delegateType, luaModule, luaMethodName);
        }
    };
};

}  // namespace ZLua
