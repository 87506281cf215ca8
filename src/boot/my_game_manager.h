// The game host: the one persistent component that runs the shell's long routines and, once the game has
// started, forwards frame, physics, pause, quit, low-memory and scene-loaded events to the script hooks.
// Main thread only, except subscribing to OnUpdate.
#pragma once

#include <functional>
#include <memory>
#include <string>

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

    // What a reboot does around the reset of the script domain, supplied by the layer that runs the update:
    // before the reset the update screen goes back to its start, after it the update runs again on the host.
    struct RebootSteps {
        std::function<void()> BeforeReset;
        std::function<void(MyGameManager*)> AfterReset;
    };

    MyGameManager();
    ~MyGameManager() override;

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
    static void SetRebootSteps(RebootSteps steps) { rebootSteps_ = std::move(steps); }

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

    // The script functions the host calls, looked up again after every reset of the script domain.
    struct ScriptHooks;
    std::unique_ptr<ScriptHooks> hooks_;
    static inline RebootSteps rebootSteps_;

    Platform::EventHandle lowMemorySubscription_ = 0;
    Platform::EventHandle sceneLoadedSubscription_ = 0;
    bool registered_ = false;
};

}  // namespace Framework::Core
