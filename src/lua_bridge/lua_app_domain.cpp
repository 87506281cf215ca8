/*
 * Creates the backend runtime on demand and forwards domain work to it. Initialize acts at once,
 * while Reset only stores a loader that FlushPendingReset later hands to the runtime. The runtime
 * and that loader are the shared state, and ResetForNewRun clears both.
 */
#include "lua_bridge/lua_app_domain.h"

#include "lua_bridge/lua_backend_registry.h"
#include "lua_bridge/lua_frame_pump.h"
#include "lua_bridge/lua_main_thread.h"

namespace ZLua {

ILuaRuntime& LuaAppDomain::EnsureRuntime() {
    LuaMainThread::EnsureMainThread();
    if (s_runtime) {
        return *s_runtime;
    }
    const std::string name = BackendTypeName;
    const std::optional<LuaBackendRegistry::RuntimeFactory> backend = LuaBackendRegistry::Find(name);
    if (!backend) {
        throw System::InvalidOperationException("ZLua backend type not found: '" + name +
                                                "'. Ensure the matching package assembly is loaded.");
    }
    // An empty factory and a factory that returns null end in the same error below. The runtime is
    // stored only after that check, so a failed attempt leaves nothing behind and the next call
    // tries again.
    std::unique_ptr<ILuaRuntime> runtime = *backend ? (*backend)() : nullptr;
    if (!runtime) {
        throw System::InvalidOperationException("ZLua backend '" + name +
                                                "' is missing a non-public nested Runtime : ILuaRuntime.");
    }
    s_runtime = std::move(runtime);
    return *s_runtime;
}

void LuaAppDomain::Initialize(const LuaModuleLoader& moduleLoader) {
    EnsureRuntime().Initialize(moduleLoader);
    LuaFramePump::EnsureRegistered();
}

void LuaAppDomain::Reset(const LuaModuleLoader& moduleLoader) {
    LuaMainThread::EnsureMainThread();
    if (!moduleLoader) {
        throw System::ArgumentNullException("Value cannot be null. (Parameter 'moduleLoader')");
    }
    // Makes a missing backend fail in the caller, and gives FlushPendingReset the runtime without
    // which it returns early.
    EnsureRuntime();
    s_pendingResetLoader = moduleLoader;
    LuaFramePump::EnsureRegistered();
}

std::any LuaAppDomain::GetFunctionUntyped(const LuaDelegateType& delegateType, const std::string& luaModule,
                                          const std::string& luaMethodName) {
    // Runs before the name checks, so a wrong thread or a missing backend is reported ahead of an
    // empty name.
    ILuaRuntime& runtime = EnsureRuntime();
    if (luaModule.empty()) {
        throw System::ArgumentException("luaModule must be non-empty. (Parameter 'luaModule')");
    }
    if (luaMethodName.empty()) {
        throw System::ArgumentException("luaMethodName must be non-empty. (Parameter 'luaMethodName')");
    }
    return runtime.GetFunction(&delegateType, luaModule, luaMethodName);
}

void LuaAppDomain::ProcessPendingRefReleases() {
    LuaMainThread::EnsureMainThread();
    if (s_runtime) {
        s_runtime->ProcessPendingRefReleases();
    }
}

void LuaAppDomain::FlushPendingReset() {
    LuaMainThread::EnsureMainThread();
    if (!s_pendingResetLoader || !s_runtime) {
        return;
    }
    // Clears the request before rebuilding: if the rebuild throws, it is not repeated on the next
    // flush, and a request made during it is kept.
    const LuaModuleLoader loader = std::exchange(s_pendingResetLoader, nullptr);
    s_runtime->Reset(loader);
    LuaFramePump::EnsureRegistered();
}

void LuaAppDomain::ResetForNewRun() {
    LuaMainThread::EnsureMainThread();
    s_runtime.reset();
    s_pendingResetLoader = nullptr;
}

}  // namespace ZLua
