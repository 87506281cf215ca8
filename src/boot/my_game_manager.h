// The game host: the one persistent component that runs the shell's long routines and, once the game has
// started, forwards frame, physics, pause, quit, low-memory and scene-loaded events to the script hooks.
// Main thread only, except subscribing to OnUpdate.
#pragma once

#include <string>

#include "boot/lua_func.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace Framework::Core {

class MyGameManager : public Platform::MonoBehaviour {
  public:
    static constexpr const char* GameMainModule = "GameMain";
    static constexpr const char* EventModule = "Common.Tools.event";
    static constexpr const char* RebootSceneName = "Reboot";

    MyGameManager();

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The live host, created (on a persistent "MyGameManager" object) when there is none.
    static MyGameManager* Instance();
    static bool HasInstance() { return _instance != nullptr; }
    // Starts a routine on the host.
    static Platform::RoutineHandle RunRoutine(Platform::Routine routine);
    // Called every frame before the script frame hook, also before the game starts. Any thread may
    // subscribe.
    static Platform::Event<>& OnUpdate();

    void Init();
    void Dispose();
    void StartGame();
    void Require(const std::string& name);
    Platform::Routine Reboot();

    bool HasGameStart = false;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void OnLowMemory();
    void OnSceneLoaded(Platform::Scene* scene, Platform::LoadSceneMode mode);

    static inline MyGameManager* _instance = nullptr;

    LuaFunc<void()> _gameMainStart{GameMainModule, "Start"};
    LuaFunc<void(bool)> _gameMainOnApplicationPause{GameMainModule, "OnApplicationPause"};
    LuaFunc<void()> _gameMainOnApplicationQuit{GameMainModule, "OnApplicationQuit"};
    LuaFunc<void()> _gameMainOnLowMemory{GameMainModule, "OnLowMemory"};
    LuaFunc<void()> _gameMainOnLevelWasLoaded{GameMainModule, "OnLevelWasLoaded"};
    LuaFunc<void(float, float)> _eventUpdate{EventModule, "Update"};
    LuaFunc<void()> _eventLateUpdate{EventModule, "LateUpdate"};
    LuaFunc<void(float)> _eventFixedUpdate{EventModule, "FixedUpdate"};
    LuaFunc<void(const std::string&)> _luaCollectGarbage{"_G", "collectgarbage"};

    Platform::EventHandle lowMemorySubscription_ = 0;
    Platform::EventHandle sceneLoadedSubscription_ = 0;
    bool registered_ = false;
};

}  // namespace Framework::Core
