/*
 * Feeds the script loader from a map of asset paths to script text and gives tests a way to run
 * Lua in the resulting domain. The constructor installs the source and adds a small evaluation
 * module; `StartEnv` then initializes the environment, opens the native modules and requires that
 * module, in this order. `Eval` works only after that, since it calls the global function the
 * module defines.
 */
#include "lua_test_support.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace LuaTest {
namespace {

class RoutineRunner : public Platform::MonoBehaviour {};

// A syntax error is raised by `assert` with the chunk name "test". Results come back as text, so
// numbers and booleans are compared as strings.
constexpr const char* EvalModule = R"lua(
TestExec = {}
function TestExec.eval(code)
    local chunk = assert(load(code, "=test"))
    local result = chunk()
    if result == nil then return nil end
    return tostring(result)
end
)lua";

}  // namespace

LuaEnvTest::LuaEnvTest() {
    Framework::LuaScriptLoader::SetAssetSource(
        [this](const std::string& assetPath) -> std::optional<std::vector<uint8_t>> {
            // Recorded before the lookup, so that paths which are not found show up as well.
            requests_.push_back(assetPath);
            const auto found = modules.find(assetPath);
            if (found == modules.end()) {
                return std::nullopt;
            }
            return std::vector<uint8_t>(found->second.begin(), found->second.end());
        });
    AddModule("TestExec", EvalModule);
}

LuaEnvTest::~LuaEnvTest() {
    // The domain goes first, then the source, whose lambda holds `this` and must not outlive the
    // fixture.
    Framework::GLuaEnv::ResetForNewRun();
    Framework::LuaScriptLoader::SetAssetSource(nullptr);
}

void LuaEnvTest::AddModule(const std::string& module, std::string source) {
    modules[Framework::LuaScriptLoader::AssetPath(module)] = std::move(source);
}

void LuaEnvTest::RemoveModule(const std::string& module) {
    modules.erase(Framework::LuaScriptLoader::AssetPath(module));
}

void LuaEnvTest::StartEnv() {
    ASSERT_TRUE(RunToEnd(Framework::GLuaEnv::Initialize(&Framework::LuaScriptLoader::OnCustomLoad)));
    Framework::LuaScriptLoader::Instance().OnVmInitialized();
    const auto require = Framework::GLuaEnv::GetFunction<void(const std::string&)>("_G", "require");
    ASSERT_TRUE(require);
    require("TestExec");
}

bool LuaEnvTest::RunToEnd(Platform::Routine routine, int maxFrames) {
    Platform::GameObject* go = Platform::GameObject::Create("RoutineRunner");
    auto* runner = go->AddComponent<RoutineRunner>();
    const Platform::RoutineHandle handle = runner->RunRoutine(std::move(routine));
    // The handle is tested before each frame, so a routine that has already ended costs no frame.
    for (int frame = 0; frame < maxFrames && handle.IsRunning(); ++frame) {
        Frame();
    }
    const bool ended = !handle.IsRunning();
    Platform::Object::Destroy(go);
    return ended;
}

std::string LuaEnvTest::Eval(const std::string& code) {
    // Looked up on every call, so after a reset it is the current domain's function.
    const auto eval = Framework::GLuaEnv::GetFunction<std::string(const std::string&)>("TestExec", "eval");
    if (!eval) {
        ADD_FAILURE() << "TestExec.eval is not available";
        return {};
    }
    return eval(code);
}

}  // namespace LuaTest
