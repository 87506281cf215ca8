// The shell's handle on the script domain: starts it once with the module loader, resets it across two
// frames, and looks up script functions as host callables. ResetGeneration rises at the start and at every
// reset, so that cached handles (LuaFunc) look their function up again. Main thread only.
//
//   co_await GLuaEnv::Initialize(&LuaScriptLoader::OnCustomLoad);   // once; later calls do nothing
//   auto update = GLuaEnv::GetFunction<void(float, float)>("Common.Tools.event", "Update");
//   if (update) update(dt, unscaledDt);   // a script error throws ZLua::LuaScriptException
//   co_await GLuaEnv::Reset();            // the domain is rebuilt at the end of this frame
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lua_bridge/lua_app_domain.h"
#include "lua_bridge/lua_module_source.h"
#include "platform/engine/routine.h"

namespace Framework {

class GLuaEnv {
  public:
    GLuaEnv() = delete;

    // A routine of one step that completes without waiting for a frame: when not yet initialized, keeps
    // the loader, marks the environment initialized, raises the generation and builds the domain. A
    // failure to build propagates to whoever runs the routine; the environment still counts as
    // initialized, so only a Reset rebuilds the domain.
    static Platform::Routine Initialize(ZLua::LuaModuleLoader moduleLoader);
    // Requests a rebuild with the first loader and raises the generation; the environment reports a reset
    // in progress until the routine resumes for the second time, two frames later. Nothing before the
    // first Initialize.
    static Platform::Routine Reset();

    // The script function `method` of `module` ("_G", a global table, or a module's require name) as a
    // callable of signature Sig, or an empty callable when the script has no such function, the
    // environment is not initialized or a reset is in progress. Signatures: any result and arguments of
    // bool, integers, float, double, std::string and std::vector<uint8_t> (bytes cross as Lua strings).
    // Throws System::ArgumentException for an empty name and System::InvalidOperationException off the
    // main thread.
    template <typename Sig>
    static std::function<Sig> GetFunction(const std::string& module, const std::string& method) {
        if (!_isInitialized || IsResetPending()) {
            return {};
        }
        return ZLua::LuaAppDomain::GetFunction<Sig>(module, method);
    }

    static bool IsInitialized() { return _isInitialized; }
    static bool IsResetPending() { return pendingResets_ > 0; }
    static int32_t ResetGeneration() { return resetGeneration_; }
    // Rises with ResetGeneration and whenever modules were reloaded in place: cached handles look their
    // function up again when it changed, since a reloaded module holds new functions.
    static int32_t FunctionGeneration() { return functionGeneration_; }
    static void NotifyModulesReloaded() { ++functionGeneration_; }

    // Destroys the domain and forgets everything, for tests that start one engine after another.
    static void ResetForNewRun();

  private:
    class PendingReset;

    static inline ZLua::LuaModuleLoader _moduleLoader;
    static inline bool _isInitialized = false;
    // Reset routines in progress; more than one when a reset is asked for while another still waits.
    static inline int pendingResets_ = 0;
    static inline int32_t resetGeneration_ = 0;
    static inline int32_t functionGeneration_ = 0;
};

}  // namespace Framework
