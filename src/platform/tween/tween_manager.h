// Runs every tween of the running engine: creates tweens, applies their settings, plays, pauses, kills and
// completes them (one at a time, by id or target, or all), and advances them once per frame phase on the
// engine clock (TweenDriver calls Update). One manager exists per engine run; a new engine gets a fresh one.
// Tweens whose target is an engine object are killed when that object is destroyed. Main thread only.
//
// Every operation takes the tween's TweenId and does nothing (returns a neutral answer) when the handle is
// stale: its tween was killed, and its slot may since hold another tween. Settings are refused with a log
// line when they make no sense (a duration that is not a finite number of at least 0, a loop count below
// -1, a sequence change after the sequence started) and leave the tween as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/tween/ease_function.h"
#include "platform/tween/tween_event.h"
#include "platform/tween/tween_id.h"
#include "platform/tween/tween_key.h"
#include "platform/tween/tween_player.h"
#include "platform/tween/tween_store.h"

namespace Platform {
class AnimationCurve;
class Engine;
class Object;
}  // namespace Platform

namespace Platform::Motion {

class Tween;

// The library-wide defaults that new tweens take.
struct TweenDefaults {
    Ease ease = Ease::OutQuad;
    float overshoot = 1.70158f;
    float period = 0;
    bool autoKill = true;
    bool recyclable = false;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Normal;
    bool independent = false;
};

class TweenManager {
  public:
    static TweenManager& Instance();
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Creation. A tweener reads its start from `getter` when it starts (after its delay) and writes every
    // frame through `setter`. Unless paused, it plays from the next frame.
    template <typename T>
    TweenId To(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration);
    TweenId ToText(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                   std::string endValue, float duration);
    // Along `waypoints` (after the start the getter gives) at a steady speed.
    TweenId ToPath(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                   std::vector<Vector3> waypoints, float duration);
    TweenId NewSequence();

    // Settings.
    void SetEase(TweenId id, Ease ease);
    void SetEase(TweenId id, Ease ease, float overshoot);
    void SetEase(TweenId id, Ease ease, float amplitude, float period);
    void SetEase(TweenId id, std::shared_ptr<const AnimationCurve> curve);
    void SetEase(TweenId id, EaseFunction ease);
    void SetLoops(TweenId id, int loops);
    void SetLoops(TweenId id, int loops, LoopType loopType);
    void SetDelay(TweenId id, float delay);
    // `held` keeps a host object alive while it is the key (see TweenKey::OfHost).
    void SetId(TweenId id, TweenKey key, std::shared_ptr<void> held = {});
    void SetTarget(TweenId id, TweenKey key, std::shared_ptr<void> held = {});
    void SetAutoKill(TweenId id, bool autoKill);
    void SetRecyclable(TweenId id, bool recyclable);
    void SetRelative(TweenId id, bool relative);
    void SetSpeedBased(TweenId id, bool speedBased);
    void SetUpdate(TweenId id, UpdateType type, bool independent);
    void SetTimeScale(TweenId id, float scale);
    void SetCallback(TweenId id, TweenEvent event, std::function<void()> callback);
    void SetWaypointCallback(TweenId id, std::function<void(int)> callback);
    // The settings of `other` (ease, loops, delay, id, target, update, time scale, flags and callbacks).
    void SetAs(TweenId id, TweenId other);
    // Turns a tweener that has not started round: it runs from `endValue` to the current value.
    void From(TweenId id, bool relative);

    // Sequences: each refuses a tween that is stale, already nested or started, the sequence itself or
    // one that holds it, and any change once the sequence has started.
    void Append(TweenId sequence, TweenId tween);
    void Prepend(TweenId sequence, TweenId tween);
    void Join(TweenId sequence, TweenId tween);
    void Insert(TweenId sequence, float atPosition, TweenId tween);
    void AppendInterval(TweenId sequence, float interval);
    void PrependInterval(TweenId sequence, float interval);
    void AppendCallback(TweenId sequence, std::function<void()> callback);
    void PrependCallback(TweenId sequence, std::function<void()> callback);
    void InsertCallback(TweenId sequence, float atPosition, std::function<void()> callback);

    // Control of one top-level tween (a nested tween is controlled through its sequence).
    void Play(TweenId id);
    void Pause(TweenId id);
    void TogglePause(TweenId id);
    void PlayForward(TweenId id);
    void PlayBackwards(TweenId id);
    void Flip(TweenId id);
    void Restart(TweenId id, bool includeDelay);
    void Rewind(TweenId id, bool includeDelay);
    void Complete(TweenId id, bool withCallbacks);
    void Kill(TweenId id, bool complete);
    // Jumps to `to` seconds into the loops without callbacks; plays from there when `andPlay`.
    void Goto(TweenId id, float to, bool andPlay);

    // Queries.
    bool IsActive(TweenId id);
    bool IsPlaying(TweenId id);
    bool IsComplete(TweenId id);
    bool IsBackwards(TweenId id);
    bool IsInitialized(TweenId id);
    bool IsNested(TweenId id);
    float Duration(TweenId id, bool includeLoops);
    float Elapsed(TweenId id, bool includeLoops);
    float ElapsedPercentage(TweenId id, bool includeLoops);
    float ElapsedDelay(TweenId id);
    float Delay(TweenId id);
    int CompletedLoops(TweenId id);
    int Loops(TweenId id);
    float TimeScale(TweenId id);
    TweenType Type(TweenId id);
    UpdateType UpdateTypeOf(TweenId id);

    // By id or target (a key matches either); top-level tweens only. Each returns how many it acted on.
    int Kill(TweenKey key, bool complete);
    int Complete(TweenKey key, bool withCallbacks);
    int Pause(TweenKey key);
    int Play(TweenKey key);
    int Restart(TweenKey key, bool includeDelay);
    int Rewind(TweenKey key, bool includeDelay);
    int PlayForward(TweenKey key);
    int PlayBackwards(TweenKey key);
    int TogglePause(TweenKey key);
    bool IsTweening(TweenKey key, bool alsoCheckIfPlaying);
    int KillAll(bool complete);
    int CompleteAll(bool withCallbacks);
    int PauseAll();
    int PlayAll();
    int TotalActiveTweens();
    int TotalPlayingTweens();

    // One update pass of the tweens of `type`: `dt` seconds of scaled time, `unscaledDt` of real time.
    // Tweens that began in the current frame wait for the next one.
    void Update(UpdateType type, double dt, double unscaledDt);

    TweenDefaults& Defaults() { return defaults_; }
    // The library's time scale, on top of the engine's (independent tweens take it too).
    float GlobalTimeScale() const { return timeScale_; }
    void SetGlobalTimeScale(float scale);

    // The object scripts hold for the tween: the same one for as long as scripts keep it.
    std::shared_ptr<Tween> ScriptObject(TweenId id);

    // Called when an engine object is torn down: its tweens are killed.
    void OnObjectDestroyed(Object* object);
    // Forgets every tween without callbacks (the engine they belonged to has gone).
    void Reset();

  private:
    uint32_t Begin(TweenType type, ValueKind kind, float duration);
    void BindEngine();
    uint32_t CurrentFrame() const;
    TweenCore* Live(TweenId id) { return store_.Live(id); }
    TweenCore* TopLevel(TweenId id, const char* operation);
    TweenCore* Unstarted(TweenId id, const char* operation);
    TweenCore* OpenSequence(TweenId sequence, const char* operation);
    bool Nestable(TweenId sequence, TweenId tween, double& length);
    void Nest(TweenId sequence, TweenId tween);
    void SetKey(TweenId id, TweenKey key, std::shared_ptr<void> held, bool target);
    bool FastStep(uint32_t slot, TweenCore& c, double step);
    bool Matches(uint32_t slot, const TweenKey& key);
    template <typename F>
    int ForEachMatch(const TweenKey& key, F&& f);
    void StartPlaying(uint32_t slot);
    bool StopPlaying(uint32_t slot);

    TweenStore store_;
    TweenPlayer player_{store_};
    TweenDefaults defaults_;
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
