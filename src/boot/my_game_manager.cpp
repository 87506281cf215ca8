#include "boot/my_game_manager.h"

#include <fmt/format.h>

#include "boot/lua_func.h"
#include "boot/main_thread_dispatcher.h"
#include "lua_bridge/zlua_exceptions.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/gc.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "util/logger.h"

namespace Framework::Core {
namespace {

// The script's traceback travels in the exception's text until script exceptions carry their own.
std::string StackTraceOf(const std::exception& /*e*/) {
    return {};
}

// Runs one guarded script hook; a failure is logged with the hook's prefix and the frame goes on.
template <typename F>
void CallHook(const char* prefix, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Logger::LogError(std::string(prefix) + e.what() + "\n" + StackTraceOf(e));
    }
}

}  // namespace

struct MyGameManager::ScriptHooks {
    LuaFunc<void()> gameMainStart{GameMainModule, "Start"};
    LuaFunc<void(bool)> gameMainOnApplicationPause{GameMainModule, "OnApplicationPause"};
    LuaFunc<void()> gameMainOnApplicationQuit{GameMainModule, "OnApplicationQuit"};
    LuaFunc<void()> gameMainOnLowMemory{GameMainModule, "OnLowMemory"};
    LuaFunc<void()> gameMainOnLevelWasLoaded{GameMainModule, "OnLevelWasLoaded"};
    LuaFunc<void(float, float)> eventUpdate{EventModule, "Update"};
    LuaFunc<void()> eventLateUpdate{EventModule, "LateUpdate"};
    LuaFunc<void(float)> eventFixedUpdate{EventModule, "FixedUpdate"};
    LuaFunc<void(const std::string&)> luaCollectGarbage{"_G", "collectgarbage"};
};

MyGameManager::MyGameManager() : hooks_(std::make_unique<ScriptHooks>()) {}

MyGameManager::~MyGameManager() = default;

const Platform::TypeInfo& MyGameManager::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<MyGameManager>("Framework.Core.MyGameManager")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Property("HasGameStart", [](const MyGameManager& m) { return m.HasGameStart; })
            .Build();
    return type;
}

const Platform::TypeInfo& MyGameManager::GetTypeInfo() const {
    return StaticType();
}

// The event is a function-local static, not a member, so code can subscribe before a host exists
// and its subscription outlives a destroyed host.
Platform::Event<>& MyGameManager::OnUpdate() {
    static Platform::Event<> event;
    return event;
}

MyGameManager* MyGameManager::Instance() {
    if (_instance != nullptr) {
        return _instance;
    }
    if (auto* found = Platform::GameObject::FindObjectOfType<MyGameManager>()) {
        return _instance != nullptr ? _instance : found;  // its Awake registers it when active
    }
    Platform::GameObject* go = Platform::GameObject::Create("MyGameManager");
    Platform::Object::DontDestroyOnLoad(go);
    // The component is not taken from AddComponent: Awake sets _instance during this call, and the
    // return below depends on that.
    go->AddComponent<MyGameManager>();
    return _instance;
}

Platform::RoutineHandle MyGameManager::RunRoutine(Platform::Routine routine) {
    // The qualified call is needed because this static method hides the base method of the same
    // name; unqualified, it would call itself.
    return Instance()->MonoBehaviour::RunRoutine(std::move(routine));
}

void MyGameManager::Awake() {
    // A second host, for example one placed in a scene that is loaded again, removes its whole
    // game object and leaves registered_ false, so its OnDestroy touches nothing shared.
    if (_instance != nullptr && _instance != this) {
        Platform::Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    registered_ = true;
    Platform::Object::DontDestroyOnLoad(GetGameObject());
    Init();
}

void MyGameManager::Init() {
    // Both callbacks capture this, so the handles are kept for Dispose to remove them before the
    // component goes away.
    lowMemorySubscription_ = Platform::Application::LowMemory().Add([this] { OnLowMemory(); });
    sceneLoadedSubscription_ = Platform::SceneManager::SceneLoaded().Add(
        [this](Platform::Scene* scene, Platform::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
    MainThreadDispatcher::Initialize();
}

void MyGameManager::Dispose() {
    // Exchanging the handle for 0 means that a repeated Dispose does not pass an old handle again.
    Platform::Application::LowMemory().Remove(std::exchange(lowMemorySubscription_, 0));
    Platform::SceneManager::SceneLoaded().Remove(std::exchange(sceneLoadedSubscription_, 0));
}

void MyGameManager::OnDestroy() {
    // Without this test, a duplicate destroyed by Awake would reset the dispatcher and clear
    // _instance under the live host.
    if (!registered_) {
        return;
    }
    Dispose();
    MainThreadDispatcher::Reset();
    _instance = nullptr;
}

void MyGameManager::StartGame() {
    Require("Common.Main");
    if (const auto& start = hooks_->gameMainStart.Get()) {
        CallHook("zLua GameMain.Start exception : ", [&] { start(); });
    }
    HasGameStart = true;
}

void MyGameManager::Require(const std::string& name) {
    const auto require = GLuaEnv::GetFunction<void(const std::string&)>("_G", "require");
    if (!require) {
        return;
    }
    try {
        require(name);
    } catch (const std::exception& e) {
        Logger::LogError("zLua require '{0}' exception : {1}\n {2}", name, e.what(), StackTraceOf(e));
    }
}

void MyGameManager::Update() {
    if (OnUpdate().HasSubscribers()) {
        OnUpdate().Invoke();  // an exception here skips the script hook for this frame
    }
    if (!HasGameStart) {
        return;
    }
    if (const auto& update = hooks_->eventUpdate.Get()) {
        CallHook("zLua Update exception : ",
                 [&] { update(Platform::Time::DeltaTime(), Platform::Time::UnscaledDeltaTime()); });
    }
}

void MyGameManager::LateUpdate() {
    if (!HasGameStart) {
        return;
    }
    if (const auto& lateUpdate = hooks_->eventLateUpdate.Get()) {
        CallHook("zLua LateUpdate exception : ", [&] { lateUpdate(); });
    }
}

void MyGameManager::FixedUpdate() {
    if (!HasGameStart) {
        return;
    }
    if (const auto& fixedUpdate = hooks_->eventFixedUpdate.Get()) {
        CallHook("zLua FixedUpdate exception : ", [&] { fixedUpdate(Platform::Time::FixedDeltaTime()); });
    }
}

void MyGameManager::OnApplicationPause(bool paused) {
    if (!HasGameStart) {
        return;
    }
    if (const auto& hook = hooks_->gameMainOnApplicationPause.Get()) {
        hook(paused);
    }
}

void MyGameManager::OnApplicationQuit() {
    if (!HasGameStart) {
        return;
    }
    if (const auto& hook = hooks_->gameMainOnApplicationQuit.Get()) {
        hook();
    }
}

void MyGameManager::OnLowMemory() {
    if (!HasGameStart) {
        return;
    }
    if (const auto& hook = hooks_->gameMainOnLowMemory.Get()) {
        hook();
    }
}

void MyGameManager::OnSceneLoaded(Platform::Scene* scene, Platform::LoadSceneMode mode) {
    if (mode != Platform::LoadSceneMode::Single || scene == nullptr) {
        return;
    }
    if (scene->Name() == RebootSceneName) {
        RunRoutine(Reboot());
        return;
    }
    if (!GLuaEnv::IsInitialized() || !HasGameStart) {
        return;
    }
    Platform::GC::Collect();
    Platform::GC::WaitForPendingFinalizers();
    if (const auto& collect = hooks_->luaCollectGarbage.Get()) {
        collect("collect");
    }
    if (const auto& hook = hooks_->gameMainOnLevelWasLoaded.Get()) {
        hook();
    }
}

Platform::Routine MyGameManager::Reboot() {
    if (rebootSteps_.BeforeReset) {
        rebootSteps_.BeforeReset();
    }
    HasGameStart = false;
    Platform::GC::Collect();
    Platform::GC::WaitForPendingFinalizers();
    co_await GLuaEnv::Reset();
    if (rebootSteps_.AfterReset) {
        rebootSteps_.AfterReset(this);
    }
}

}  // namespace Framework::Core
