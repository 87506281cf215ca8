// Runs every tween of the running engine: creates tweens, advances them once per frame phase on the engine
// clock (TweenDriver calls Update), and owns the parts that configure, build sequences of, control and
// answer about tweens by their TweenId. One manager exists per engine run; a new engine gets a fresh one.
// Tweens whose target is an engine object are killed when that object is destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/tween/sequence_builder.h"
#include "platform/tween/tween_configurator.h"
#include "platform/tween/tween_controller.h"
#include "platform/tween/tween_defaults.h"
#include "platform/tween/tween_id.h"
#include "platform/tween/tween_player.h"
#include "platform/tween/tween_queries.h"
#include "platform/tween/tween_store.h"

namespace Platform {
class Engine;
class Object;
}  // namespace Platform

namespace Platform::Motion {

class Tween;

class TweenManager {
  public:
    static TweenManager& Instance();
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Creation. A tweener reads its start from `getter` when it starts (after its delay) and writes every
    // frame through `setter`. A duration that is not a finite number of at least 0 is logged and taken as
    // 0. Unless paused, a tween plays from the next frame.
    template <typename T>
    TweenId To(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration);
    TweenId ToText(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                   std::string endValue, float duration);
    // Along `waypoints` (after the start the getter gives) at a steady speed.
    TweenId ToPath(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                   std::vector<Vector3> waypoints, float duration);
    TweenId NewSequence();

    TweenConfigurator& Settings() { return settings_; }
    SequenceBuilder& Sequences() { return sequences_; }
    TweenController& Control() { return control_; }
    TweenQueries& Queries() { return queries_; }

    // One update pass of the tweens of `type`: `dt` seconds of scaled time, `unscaledDt` of real time.
    // Tweens that began in the current frame wait for the next one.
    void Update(UpdateType type, double dt, double unscaledDt);

    TweenDefaults& Defaults() { return defaults_; }
    // The library's time scale, on top of the engine's (independent tweens take it too).
    float GlobalTimeScale() const { return timeScale_; }
    void SetGlobalTimeScale(float scale);

    // The object scripts hold for the tween: the same one for as long as scripts keep it. A tween handed to
    // scripts counts as theirs from then on (see KillScriptTweens).
    std::shared_ptr<Tween> ScriptObject(TweenId id);
    // Kills, without callbacks, the tweens scripts were handed: what a reset of the script domain does, as
    // their callbacks would call into the domain that is gone.
    void KillScriptTweens();

    // Called when an engine object is torn down: its tweens are killed.
    void OnObjectDestroyed(Object* object);
    // Forgets every tween without callbacks (the engine they belonged to has gone).
    void Reset();

  private:
    uint32_t Begin(TweenType type, ValueKind kind, float duration);
    void BindEngine();
    uint32_t CurrentFrame() const;
    bool FastStep(uint32_t slot, TweenCore& c, double step);

    TweenStore store_;
    TweenPlayer player_{store_};
    TweenDefaults defaults_;
    TweenConfigurator settings_{store_, player_, defaults_};
    SequenceBuilder sequences_{store_};
    TweenController control_{store_, player_};
    TweenQueries queries_{store_, player_, defaults_};
    float timeScale_ = 1;
    uint32_t manualFrame_ = 0;
    Engine* engine_ = nullptr;
    EventHandle destroyedHandle_ = 0;
    std::vector<uint32_t> scratch_;
};

template <typename T>
TweenId TweenManager::To(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                         float duration) {
    const uint32_t slot = Begin(TweenType::Tweener, KindOf<T>(), duration);
    Channel<T>& channel = store_.Channels().Get<T>(store_.Core(slot).channel);
    channel.getter = std::move(getter);
    channel.setter = std::move(setter);
    channel.given = std::move(endValue);
    return store_.IdOf(slot);
}

}  // namespace Platform::Motion
