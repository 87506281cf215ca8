/*
 * Builds and takes down a script environment with one module held in memory. The constructor makes
 * the engine, installs a lookup that answers for that module's path alone, starts Lua through a
 * component's routine, requires the module and steps one frame. The lookup has to be in place
 * before the require, which depends on it for the source.
 */
#include "support/script_world.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"

namespace Bench {
namespace {

class Runner : public Platform::MonoBehaviour {};

}  // namespace

ScriptWorld::ScriptWorld(std::string moduleName, std::string source) {
    Platform::Debug::SetConsoleEnabled(false);
    Platform::EngineOptions options;
    options.clock = clock_;
    engine_ = std::make_unique<Platform::Engine>(options);
    // "game.main" becomes "Assets/Lua/game/main.lua.bytes", the path the lookup compares with.
    std::string assetPath = moduleName;
    std::replace(assetPath.begin(), assetPath.end(), '.', '/');
    assetPath = "Assets/Lua/" + assetPath + ".lua.bytes";
    Framework::LuaScriptLoader::SetAssetSource(
        [assetPath = std::move(assetPath), source = std::move(source)](const std::string& asked) {
            std::optional<std::vector<uint8_t>> bytes;
            if (asked == assetPath) {
                bytes.emplace(source.begin(), source.end());
            }
            return bytes;
        });
    auto* runner = Platform::GameObject::Create("Runner")->AddComponent<Runner>();
    runner->RunRoutine(Framework::GLuaEnv::Initialize(&Framework::LuaScriptLoader::OnCustomLoad));
    Framework::LuaScriptLoader::Instance().OnVmInitialized();
    Framework::GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")(moduleName);
    engine_->Step(1.0 / 60);
}

ScriptWorld::~ScriptWorld() {
    // Runs while `engine_` is still alive, as members are destroyed after this body.
    Framework::GLuaEnv::ResetForNewRun();
    Framework::LuaScriptLoader::SetAssetSource(nullptr);
}

}  // namespace Bench
