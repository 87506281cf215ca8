#include "platform/tween/tween_driver.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tween_manager.h"

namespace Platform::Motion {

void TweenDriver::EnsureRunning() {
    const Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr || (s_instance != nullptr && s_engine == engine)) {
        return;
    }
    GameObject* go = GameObject::Create(ObjectName);
    Object::DontDestroyOnLoad(go);
    go->SetHostOnly();
    s_engine = engine;
    s_instance = go->AddComponent<TweenDriver>();
}

void TweenDriver::Update() {
    const FrameTime& time = Engine::Current().Time();
    TweenManager::Instance().Update(UpdateType::Normal, time.deltaTime, time.unscaledDeltaTime);
}

void TweenDriver::LateUpdate() {
    const FrameTime& time = Engine::Current().Time();
    TweenManager::Instance().Update(UpdateType::Late, time.deltaTime, time.unscaledDeltaTime);
}

void TweenDriver::FixedUpdate() {
    // A fixed step is a step of scaled time; independent tweens take it as the real time it stands for.
    const FrameTime& time = Engine::Current().Time();
    const double step = time.fixedDeltaTime;
    TweenManager::Instance().Update(UpdateType::Fixed, step,
                                    time.timeScale > 0 ? step / time.timeScale : step);
}

void TweenDriver::OnDestroy() {
    if (s_instance != this) {
        return;
    }
    s_instance = nullptr;
    s_engine = nullptr;
    TweenManager::Instance().Reset();
}

}  // namespace Platform::Motion
