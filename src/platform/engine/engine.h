// The headless engine: owns the scenes, the behaviours and the routines, and runs the frame loop on one
// clock. One engine exists at a time (Engine::Current); it lives on the main thread.
//
// One frame, in this order:
//   0. pending scene loads asked for between frames
//   1. time: the delta since the last frame from the clock (at most MaximumDeltaTime), scaled by TimeScale;
//      then InputPhase (pointer input reaches the interface)
//   2. fixed steps: FixedUpdate on every active behaviour, then the 3D physics step (physics3d/), once per
//      whole fixed step of scaled time due; then the native messages sent since the last frame
//      (native_messages.h)
//   3. Start on each active behaviour that has not started yet (in creation order), then Update on all
//   4. routines: those waiting for a frame, for seconds (scaled or real), for a condition or for another
//      routine are resumed when due; a wait never ends in the frame it began, except a wait on a routine
//      that already ended
//   5. LateUpdate on every active behaviour, then RenderPhase (the interface lays out and draws)
//   6. end-of-frame waits of routines
//   7. deferred destruction: objects and components destroyed during the frame get OnDisable and
//      OnDestroy and are freed
//   8. scene loads asked for during the frame; the loaded scene's objects wake (Awake, OnEnable) and
//      SceneLoaded is raised; their Start comes in the next frame
// Behaviours added during a phase take part from the next phase that starts after them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset_store.h"
#include "platform/engine/clock.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace Platform {

class MonoBehaviour;
class GameObject;
class Object;

struct EngineOptions {
    std::shared_ptr<IClock> clock;   // default: the system clock
    std::string persistentDataPath;  // stored settings and downloads; no stored settings file when empty
    std::string packagePath;         // the app package
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
};

struct FrameTime {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    int64_t frameCount = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    bool inFixedStep = false;
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame; the delta is measured on the clock.
    void Frame();
    // For tests on a ManualClock: advances it by `seconds`, then runs one frame.
    void Step(double seconds);
    // Runs `count` frames of `seconds` each on a ManualClock.
    void StepFrames(int count, double seconds);

    // Loads a scene at once, outside the frame order (the first scene of the app).
    bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    // Frame phases that the interface toolkit joins, raised by whichever engine runs. A handler's exception
    // is logged and the frame goes on.
    static Event<>& InputPhase();
    static Event<>& RenderPhase();
    // Raised as an engine is torn down, after its scenes are gone: state kept across frames is dropped.
    static Event<>& Stopped();

    // Engine objects that live outside scenes (textures, sprites, materials), until destroyed.
    AssetStore& Assets() { return assets_; }

    void SetApplicationPaused(bool paused);
    void RaiseLowMemory();
    bool QuitRequested() const { return quitRequested_; }

    const FrameTime& Time() const { return time_; }
    FrameTime& MutableTime() { return time_; }
    IClock& Clock() const { return *clock_; }
    // Real seconds since the engine started, read from the clock now.
    double RealtimeNow() const { return clock_->MonotonicSeconds() - startSeconds_; }

    // Engine internals used by objects, scenes and routines.
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    Scene* PersistentScene() const { return persistentScene_; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* CreateScene(std::string name);
    void RequestSceneLoad(std::string name, LoadSceneMode mode);
    void SetSceneDirectory(std::string directory) { sceneDirectory_ = std::move(directory); }
    void RegisterSceneText(std::string name, std::string text);

    void RegisterBehaviour(MonoBehaviour* behaviour);
    void UnregisterBehaviour(MonoBehaviour* behaviour);
    void QueueDestroy(Object* object);
    // Keeps an object that left the scene (a replaced transform) in memory until the frame's end, so that
    // a pointer taken to it earlier in the frame stays safe to read.
    void KeepUntilFrameEnd(std::shared_ptr<Object> object) { retired_.push_back(std::move(object)); }
    void DestroyNow(Object* object);
    void NotifyQuit();
    // Lifecycle of one behaviour as its scene object becomes active or inactive in the hierarchy.
    void Activate(MonoBehaviour* behaviour);
    void Deactivate(MonoBehaviour* behaviour);
    // Wakes or sends to sleep every behaviour of a subtree whose active-in-hierarchy state changed.
    void ActivateTree(GameObject* root);
    void DeactivateTree(GameObject* root);

    RoutineHandle StartRoutine(MonoBehaviour* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const MonoBehaviour* owner);
    RoutineTask* FindRoutine(uint64_t id) const;
    bool IsRoutineRunning(uint64_t id) const;

    size_t RoutineCount() const;

    // Raised for every scene object and component as it is torn down (after its OnDisable and OnDestroy,
    // while it is still in memory), so that facilities holding objects by address let go of them in time;
    // not raised while the engine itself is being destroyed.
    Event<Object*>& ObjectDestroyed() { return objectDestroyed_; }

  private:
    void RunFixedSteps();
    void RunUpdates();
    void RunLateUpdates();
    static void RunPhase(Event<>& phase);
    void RunRoutinePass();
    void RunEndOfFramePass();
    void RunDeferredDestruction();
    void RunPendingSceneLoads();
    void Resume(RoutineTask& task);
    void FinishRoutine(RoutineTask& task);
    void CompactBehaviours();
    void CompactRoutines();
    void UnloadScene(Scene* scene);
    void DestroyAllScenes();

    std::shared_ptr<IClock> clock_;
    AssetStore assets_;
    double startSeconds_ = 0;
    double lastFrameSeconds_ = 0;
    double fixedAccumulator_ = 0;
    FrameTime time_;
    bool quitRequested_ = false;

    std::vector<MonoBehaviour*> behaviours_;
    bool behavioursDirty_ = false;
    std::vector<std::unique_ptr<RoutineTask>> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<std::shared_ptr<Object>> destroyQueue_;
    std::vector<std::shared_ptr<Object>> retired_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    int nextSceneHandle_ = 1;
    struct SceneRequest {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<SceneRequest> sceneRequests_;
    std::string sceneDirectory_;
    std::vector<std::pair<std::string, std::string>> sceneTexts_;
    Event<Object*> objectDestroyed_;
};

}  // namespace Platform
