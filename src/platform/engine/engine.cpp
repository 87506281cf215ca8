/*
 * Owns the scenes, the behaviour list, the routines and the destroy queue, and drives them through
 * Frame in a fixed order. Behaviours enter the list when they first wake and leave it when
 * destroyed; routines are coroutines resumed by two passes per frame according to what they wait
 * for. Messages may add or destroy objects while a list is being walked, so passes go by index,
 * removals only blank or flag an entry, and Frame compacts the lists at its end.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/native_messages.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/routine_task.h"
#include "platform/engine/scene_manager.h"
#include "platform/physics3d/physics_world.h"
#include "platform/settings/player_prefs.h"

namespace Platform {
namespace {

Engine* g_current = nullptr;

// Calls one lifecycle message; an exception is logged and the frame goes on, as for any behaviour.
template <typename F>
void Guarded(F&& call) {
    // Anything derived from std::exception stops here, so one failing behaviour doesn't keep the
    // others from their message.
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

// The name becomes a file name under the scene directory, so separators and the dot names, which
// would lead elsewhere, are refused, as is a NUL, which would cut the path short.
bool IsPlainSceneName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

Engine::Engine(EngineOptions options) {
    if (g_current != nullptr) {
        throw System::InvalidOperationException("only one engine may run at a time");
    }
    g_current = this;
    clock_ = options.clock ? options.clock : std::make_shared<SystemClock>();
    startSeconds_ = clock_->MonotonicSeconds();
    // Starting equal to startSeconds_ makes the first frame's delta the time since construction.
    lastFrameSeconds_ = startSeconds_;
    time_.fixedDeltaTime = options.fixedDeltaTime;
    time_.maximumDeltaTime = options.maximumDeltaTime;
    Application::ResetForNewRun();
    Application::SetPaths(options.persistentDataPath, options.packagePath);
    sceneDirectory_ = options.packagePath.empty() ? "Scenes" : options.packagePath + "/Scenes";
    RegisterEngineTypes();
    if (!options.persistentDataPath.empty()) {
        PlayerPrefs::Open(options.persistentDataPath);
    }
    // Created first and marked persistent, so loads in Single mode leave it in place and it is the
    // last scene to go at shutdown.
    persistentScene_ = CreateScene("DontDestroyOnLoad");
    persistentScene_->persistent_ = true;
    activeScene_ = CreateScene("Untitled");
}

Engine::~Engine() {
    // Emptied before the scenes go, so listeners are not told about objects destroyed by the
    // shutdown itself.
    objectDestroyed_.Clear();
    // Scenes go first because OnDisable and OnDestroy run here and may still use physics, assets,
    // stored settings and Current(); g_current is reset last for the same reason.
    DestroyAllScenes();
    PhysicsWorld::Release();
    for (auto& task : routines_) {
        FinishRoutine(*task);
    }
    routines_.clear();
    assets_.Clear();
    RunPhase(Stopped());
    PlayerPrefs::Close();
    NativeMessages::Clear();
    SceneManager::SceneLoaded().Clear();
    g_current = nullptr;
}

Event<>& Engine::InputPhase() {
    // Static, so a subscription can outlast one engine and serve the next; the destructor does not
    // clear it.
    static Event<> phase;
    return phase;
}

Event<>& Engine::RenderPhase() {
    static Event<> phase;
    return phase;
}

Event<>& Engine::Stopped() {
    static Event<> phase;
    return phase;
}

void Engine::RunPhase(Event<>& phase) {
    Guarded([&phase] { phase.Invoke(); });
}

Engine& Engine::Current() {
    if (g_current == nullptr) {
        throw System::InvalidOperationException("no engine is running");
    }
    return *g_current;
}

Engine* Engine::CurrentOrNull() {
    return g_current;
}

void Engine::Step(double seconds) {
    auto* manual = dynamic_cast<ManualClock*>(clock_.get());
    if (manual == nullptr) {
        throw System::InvalidOperationException("Step needs an engine on a ManualClock");
    }
    manual->Advance(seconds);
    Frame();
}

void Engine::StepFrames(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        Step(seconds);
    }
}

void Engine::Frame() {
    RunPendingSceneLoads();

    const double now = clock_->MonotonicSeconds();
    // A clock that stood still or stepped back gives 0, and a long stall is cut: with a maximum of
    // 0.1, a 2 second stall counts as 0.1. The rest is not caught up later, since
    // lastFrameSeconds_ moves to now; only realtimeSinceStartup keeps the full 2 seconds.
    const double unscaled = std::min(std::max(now - lastFrameSeconds_, 0.0), time_.maximumDeltaTime);
    lastFrameSeconds_ = now;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaled;
    // A timeScale of 0.5 turns an unscaled 0.1 into 0.05; at 0 the scaled clock, and with it the
    // fixed steps, stands still.
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    time_.realtimeSinceStartup = now - startSeconds_;

    RunPhase(InputPhase());
    RunFixedSteps();
    NativeMessages::Deliver();
    RunUpdates();
    RunRoutinePass();
    RunLateUpdates();
    RunPhase(RenderPhase());
    RunEndOfFramePass();
    // Runs after the message passes, so a behaviour queued for destruction in Update still gets
    // its LateUpdate in the same frame.
    RunDeferredDestruction();
    // Scenes requested during the frame load here; their behaviours wake now and get Start in the
    // next frame.
    RunPendingSceneLoads();
    // Compaction moves entries, so it waits until no pass is holding an index.
    CompactBehaviours();
    CompactRoutines();
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    // A step of zero or less would never use up the accumulator, and the loop below would not end.
    if (time_.fixedDeltaTime <= 0) {
        return;
    }
    const double frameDelta = time_.deltaTime;
    time_.inFixedStep = true;
    // FixedUpdate reads the fixed step as deltaTime; the frame's own value is put back afterwards
    // for Update.
    time_.deltaTime = time_.fixedDeltaTime;
    // A frame of 0.05 with steps of 0.02 runs two steps and carries 0.01 over. The small tolerance
    // keeps rounding from pushing a step that is due into the next frame.
    while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        const size_t count = behaviours_.size();
        for (size_t i = 0; i < count; ++i) {
            MonoBehaviour* b = behaviours_[i];
            if (b != nullptr && b->enabledCalled_) {
                Guarded([b] { b->FixedUpdate(); });
            }
        }
        // The physics step, with what the FixedUpdate pass asked of it.
        if (PhysicsWorld* physics = PhysicsWorld::CurrentOrNull()) {
            Guarded([this, physics] { physics->Step(static_cast<float>(time_.fixedDeltaTime)); });
        }
    }
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
}

void Engine::RunUpdates() {
    // The count is fixed up front, so behaviours registered during the pass wait for the next one.
    // Going by index survives the vector growing, and a null marks one destroyed since the last
    // compaction.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        MonoBehaviour* b = behaviours_[i];
        if (b != nullptr && b->enabledCalled_ && !b->started_) {
            b->started_ = true;
            Guarded([b] { b->Start(); });
        }
    }
    // A second loop, so each Start of this pass has run before the first Update. A behaviour
    // enabled too late for its Start fails the started_ test and waits a frame.
    for (size_t i = 0; i < count; ++i) {
        MonoBehaviour* b = behaviours_[i];
        if (b != nullptr && b->enabledCalled_ && b->started_) {
            Guarded([b] { b->Update(); });
        }
    }
}

void Engine::RunLateUpdates() {
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        MonoBehaviour* b = behaviours_[i];
        if (b != nullptr && b->enabledCalled_ && b->started_) {
            Guarded([b] { b->LateUpdate(); });
        }
    }
}

void Engine::RunRoutinePass() {
    const size_t count = routines_.size();
    const double realNow = RealtimeNow();
    for (size_t i = 0; i < count; ++i) {
        // The reference stays valid if resuming a task starts more routines: the vector owns tasks
        // by pointer, so growth moves the pointers, not the tasks.
        RoutineTask& task = *routines_[i];
        if (task.done || task.running) {
            continue;
        }
        // Frame and time waits end only in a frame later than waitFrame, so even a wait of 0
        // seconds takes another frame.
        const bool nextFrame = time_.frameCount > task.waitFrame;
        bool due = false;
        switch (task.wait) {
            case RoutineWait::Frame:
                due = nextFrame;
                break;
            case RoutineWait::ScaledTime:
                due = nextFrame && time_.time >= task.wakeAt;
                break;
            case RoutineWait::RealTime:
                due = nextFrame && realNow >= task.wakeAt;
                break;
            case RoutineWait::Until:
                if (nextFrame) {
                    try {
                        due = task.until();
                    } catch (const std::exception& e) {
                        Debug::LogException(e);
                        // A condition that throws ends its routine; otherwise it would be asked,
                        // and would throw, again each frame.
                        FinishRoutine(task);
                        continue;
                    }
                }
                break;
            case RoutineWait::Routine:
                // There is no next-frame test here, so the waiter can go on in the same pass if
                // the awaited routine ended earlier in it. An id no longer in the list counts as
                // ended.
                due = !IsRoutineRunning(task.awaitedId);
                break;
            // End-of-frame waits are left to RunEndOfFramePass, which runs after rendering.
            case RoutineWait::EndOfFrame:
            case RoutineWait::None:
                break;
        }
        if (due) {
            Resume(task);
        }
    }
}

void Engine::RunEndOfFramePass() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& task = *routines_[i];
        if (!task.done && !task.running && task.wait == RoutineWait::EndOfFrame) {
            Resume(task);
        }
    }
}

void Engine::RunDeferredDestruction() {
    // OnDestroy may destroy more objects; they go in the same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Copied because the queue may grow and reallocate during the call; the copy also keeps
        // the object alive through it.
        std::shared_ptr<Object> object = destroyQueue_[i];
        DestroyNow(object.get());
    }
    destroyQueue_.clear();
    retired_.clear();
}

void Engine::RunPendingSceneLoads() {
    if (sceneRequests_.empty()) {
        return;
    }
    std::vector<SceneRequest> requests;
    // Loading runs Awake, which may request another scene. That request lands in the emptied
    // member and waits for the next call instead of growing the vector being walked.
    requests.swap(sceneRequests_);
    for (const SceneRequest& request : requests) {
        LoadSceneNow(request.name, request.mode);
    }
}

void Engine::RequestSceneLoad(std::string name, LoadSceneMode mode) {
    sceneRequests_.push_back(SceneRequest{std::move(name), mode});
}

void Engine::RegisterSceneText(std::string name, std::string text) {
    for (auto& entry : sceneTexts_) {
        if (entry.first == name) {
            entry.second = std::move(text);
            return;
        }
    }
    sceneTexts_.emplace_back(std::move(name), std::move(text));
}

Scene* Engine::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), nextSceneHandle_++, false));
    return scenes_.back().get();
}

bool Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    if (!IsPlainSceneName(name)) {
        Debug::LogError(fmt::format("Scene '{}' couldn't be loaded: a scene name is a plain name", name));
        return false;
    }
    std::string text;
    std::string source;
    const auto registered =
        std::find_if(sceneTexts_.begin(), sceneTexts_.end(), [&](const auto& e) { return e.first == name; });
    if (registered != sceneTexts_.end()) {
        text = registered->second;
        source = "scene '" + name + "'";
    } else {
        source = sceneDirectory_ + "/" + name + ".json";
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            Debug::LogError(fmt::format("Scene '{}' couldn't be loaded: {} not found", name, source));
            return false;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }

    // Name, source and build are checked before anything is unloaded, so a failed load leaves the
    // present scenes as they were.
    BuildResult built = ObjectBuilder::BuildScene(text, source);
    if (!built.error.empty()) {
        Debug::LogError(fmt::format("Scene '{}' couldn't be loaded: {}", name, built.error));
        return false;
    }

    if (mode == LoadSceneMode::Single) {
        // Collected first because UnloadScene erases from scenes_, which would upset a loop over
        // it.
        std::vector<Scene*> old;
        for (const auto& scene : scenes_) {
            if (!scene->persistent_) {
                old.push_back(scene.get());
            }
        }
        for (Scene* scene : old) {
            UnloadScene(scene);
        }
    }
    Scene* scene = CreateScene(built.sceneName.empty() ? name : built.sceneName);
    if (mode == LoadSceneMode::Single || activeScene_ == nullptr) {
        activeScene_ = scene;
    }
    // All roots are attached before the first is activated, so an Awake can already reach the
    // scene's other roots.
    for (auto& root : built.roots) {
        root->AttachTo(nullptr, scene, root);
    }
    for (auto& root : built.roots) {
        ActivateTree(root.get());
    }
    // Listeners are called after the Awake and OnEnable messages of the load but before its Start
    // messages, which wait for RunUpdates.
    SceneManager::SceneLoaded().Invoke(scene, mode);
    return true;
}

void Engine::UnloadScene(Scene* scene) {
    // A copy, since each root is detached from its owner while the loop runs.
    std::vector<std::shared_ptr<GameObject>> roots = scene->roots_;
    for (auto& root : roots) {
        DestroyNow(root.get());
    }
    scene->loaded_ = false;
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
    }
    std::erase_if(scenes_, [scene](const auto& s) { return s.get() == scene; });
}

void Engine::DestroyAllScenes() {
    while (!scenes_.empty()) {
        UnloadScene(scenes_.back().get());
    }
    persistentScene_ = nullptr;
    activeScene_ = nullptr;
}

void Engine::RegisterBehaviour(MonoBehaviour* behaviour) {
    behaviour->engineSlot_ = behaviours_.size();
    behaviours_.push_back(behaviour);
}

void Engine::UnregisterBehaviour(MonoBehaviour* behaviour) {
    const size_t slot = behaviour->engineSlot_;
    if (slot < behaviours_.size() && behaviours_[slot] == behaviour) {
        // The slot is blanked, not erased, so running passes and the other behaviours' slots stay
        // right. Of slots 0, 1 and 2, blanking 1 leaves 2 in place until CompactBehaviours
        // renumbers it to 1.
        behaviours_[slot] = nullptr;
        behavioursDirty_ = true;
    }
}

void Engine::CompactBehaviours() {
    if (!behavioursDirty_) {
        return;
    }
    behavioursDirty_ = false;
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->engineSlot_ = i;
    }
}

void Engine::Activate(MonoBehaviour* b) {
    if (b->destroyed_) {
        return;
    }
    if (!b->awoken_) {
        // Set before the call, so an activation that comes back in from Awake doesn't run it
        // twice. Awake doesn't depend on the enabled switch; only OnEnable does.
        b->awoken_ = true;
        RegisterBehaviour(b);
        Guarded([b] { b->Awake(); });
    }
    GameObject* go = b->GetGameObject();
    // Tested after Awake, which may have disabled, destroyed or already enabled this behaviour.
    if (b->Enabled() && !b->enabledCalled_ && !b->destroyed_ && go != nullptr && go->ActiveInHierarchy()) {
        b->enabledCalled_ = true;
        Guarded([b] { b->OnEnable(); });
    }
}

void Engine::Deactivate(MonoBehaviour* b) {
    if (b->enabledCalled_) {
        b->enabledCalled_ = false;
        Guarded([b] { b->OnDisable(); });
    }
    // Comes after OnDisable, so routines started by that message are stopped too.
    StopRoutinesOf(b);
}

void Engine::ActivateTree(GameObject* root) {
    if (!root->ActiveInHierarchy() || root->destroyed_) {
        return;
    }
    // Copies: a message may add components or children while we walk.
    const auto components = root->components_;
    for (const auto& c : components) {
        if (auto* b = dynamic_cast<MonoBehaviour*>(c.get())) {
            Activate(b);
        }
    }
    const auto children = root->children_;
    for (const auto& child : children) {
        ActivateTree(child.get());
    }
}

void Engine::DeactivateTree(GameObject* root) {
    const auto components = root->components_;
    for (const auto& c : components) {
        if (auto* b = dynamic_cast<MonoBehaviour*>(c.get())) {
            Deactivate(b);
        }
    }
    const auto children = root->children_;
    for (const auto& child : children) {
        // A child that is itself switched off was already inactive, so nothing changes below it.
        if (child->activeSelf_) {
            DeactivateTree(child.get());
        }
    }
}

void Engine::QueueDestroy(Object* object) {
    if (object == nullptr || object->destroyPending_ || object->destroyed_) {
        return;
    }
    // The flag makes repeated requests harmless; the queue shares ownership until the object's
    // turn comes.
    object->destroyPending_ = true;
    destroyQueue_.push_back(object->shared_from_this());
}

void Engine::DestroyNow(Object* object) {
    if (object == nullptr || object->destroyed_) {
        return;
    }
    // Detaching an object or removing a component can drop the owner's reference, which may be the
    // last, while this function still uses the object.
    const std::shared_ptr<Object> keepAlive = object->shared_from_this();
    object->destroyPending_ = true;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->activeSelf_ = false;  // children see themselves inactive from here on
        // OnDisable goes through the whole tree before the first OnDestroy; then this object's
        // components are destroyed, and its children after them.
        DeactivateTree(go);
        const auto components = go->components_;
        for (const auto& c : components) {
            DestroyNow(c.get());
        }
        const auto children = go->children_;
        for (const auto& child : children) {
            DestroyNow(child.get());
        }
        go->DetachFromOwner();
        go->scene_ = nullptr;
        objectDestroyed_.Invoke(go);
        go->destroyed_ = true;
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    // What is neither a scene object nor a component is treated as an asset: it is marked
    // destroyed and the store lets go of it.
    if (component == nullptr) {
        object->destroyed_ = true;
        assets_.Release(object);
        return;
    }
    if (auto* b = dynamic_cast<MonoBehaviour*>(component)) {
        Deactivate(b);
        // A behaviour that never woke gets no OnDestroy and holds no slot to give back.
        if (b->awoken_) {
            Guarded([b] { b->OnDestroy(); });
            UnregisterBehaviour(b);
        }
    }
    objectDestroyed_.Invoke(component);
    component->destroyed_ = true;
    if (GameObject* owner = component->GetGameObject()) {
        owner->RemoveComponent(component);
    }
}

void Engine::NotifyQuit() {
    quitRequested_ = true;
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        MonoBehaviour* b = behaviours_[i];
        if (b != nullptr && b->enabledCalled_) {
            Guarded([b] { b->OnApplicationQuit(); });
        }
    }
    // Saved after the messages, so settings changed in OnApplicationQuit are included.
    PlayerPrefs::Save();
}

void Engine::SetApplicationPaused(bool paused) {
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        MonoBehaviour* b = behaviours_[i];
        if (b != nullptr && b->enabledCalled_) {
            Guarded([b, paused] { b->OnApplicationPause(paused); });
        }
    }
    Application::FocusPaused().Invoke(paused);
}

void Engine::RaiseLowMemory() {
    Application::LowMemory().Invoke();
}

RoutineHandle Engine::StartRoutine(MonoBehaviour* owner, Routine routine) {
    // Release hands over the coroutine frame, so from here on it must be destroyed or given to a
    // task on every path.
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return {};
    }
    GameObject* go = owner != nullptr ? owner->GetGameObject() : nullptr;
    if (owner == nullptr || owner->destroyed_ || go == nullptr || !go->ActiveInHierarchy()) {
        handle.destroy();
        Debug::LogError(fmt::format("Routine couldn't be started because the game object '{}' is inactive!",
                                    go != nullptr ? go->Name() : std::string()));
        return {};
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = nextRoutineId_++;
    task->owner = owner;
    task->root = handle;
    task->leaf = handle;
    // The task lives on the heap, so this pointer in the promise holds when routines_ grows. The
    // task is stored before its first step, as that step may start or stop routines itself.
    handle.promise().task = task.get();
    RoutineTask& ref = *task;
    routines_.push_back(std::move(task));
    Resume(ref);
    return RoutineHandle{ref.id};
}

void Engine::Resume(RoutineTask& task) {
    task.wait = RoutineWait::None;
    task.until = nullptr;
    // While this is set, passes skip the task and a stop only leaves a request, because the frame
    // being executed must not be destroyed.
    task.running = true;
    task.leaf.resume();
    task.running = false;
    if (task.done || task.stopRequested) {
        // The exception is kept in the promise, so it has to be logged before FinishRoutine
        // destroys the frame.
        if (task.done && task.root && task.root.promise().exception) {
            try {
                std::rethrow_exception(task.root.promise().exception);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            } catch (...) {
                Debug::LogException("System.Exception", "unknown exception in a routine");
            }
        }
        FinishRoutine(task);
    }
}

void Engine::FinishRoutine(RoutineTask& task) {
    task.done = true;
    task.owner = nullptr;
    task.until = nullptr;
    if (task.root) {
        // The handle is taken out before the frame is destroyed, so a destructor that stops this
        // routine again finds it finished and the frame is not destroyed twice.
        Routine::Handle root = std::exchange(task.root, {});
        task.leaf = {};
        root.destroy();  // runs the destructors of its locals, nested routines included
    }
}

void Engine::StopRoutine(RoutineHandle handle) {
    RoutineTask* task = FindRoutine(handle.id);
    if (task == nullptr || task->done) {
        return;
    }
    if (task->running) {
        task->stopRequested = true;  // ends when it next suspends
        return;
    }
    FinishRoutine(*task);
}

void Engine::StopRoutinesOf(const MonoBehaviour* owner) {
    // The size is read on each turn, because destroying a frame runs destructors that may start
    // routines.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineTask& task = *routines_[i];
        if (task.owner == owner && !task.done) {
            if (task.running) {
                task.stopRequested = true;
            } else {
                FinishRoutine(task);
            }
        }
    }
}

RoutineTask* Engine::FindRoutine(uint64_t id) const {
    for (const auto& task : routines_) {
        if (task->id == id) {
            return task.get();
        }
    }
    return nullptr;
}

bool Engine::IsRoutineRunning(uint64_t id) const {
    const RoutineTask* task = FindRoutine(id);
    // A routine asked to stop already counts as ended, so others waiting for it may go on.
    return task != nullptr && !task->done && !task->stopRequested;
}

size_t Engine::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& t) { return !t->done; }));
}

void Engine::CompactRoutines() {
    // A finished task is kept while it is marked running, since Resume still refers to it.
    std::erase_if(routines_, [](const auto& task) { return task->done && !task->running; });
}

}  // namespace Platform
