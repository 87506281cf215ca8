// What every tween handle can do besides its settings: control (play, pause, restart, rewind, complete,
// kill, go to a time) and queries. A handle is two numbers, copied freely; once its tween has been killed
// it does nothing and answers as for a dead tween, even when the tween's slot runs another tween by then.
#pragma once

#include "platform/tween/tween_enums.h"
#include "platform/tween/tween_id.h"

namespace Platform {
class TypeInfo;
}

namespace Platform::Motion {

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}
    virtual ~TweenHandle() = default;
    TweenHandle(const TweenHandle&) = default;
    TweenHandle& operator=(const TweenHandle&) = default;

    // The most derived described type (Tween, Tweener or Sequence), for scripts.
    virtual const TypeInfo& GetTypeInfo() const = 0;

    TweenId Id() const { return id_; }

    void Play() const;
    void Pause() const;
    void TogglePause() const;
    void PlayForward() const;
    void PlayBackwards() const;
    // Turns the direction round without changing whether it plays.
    void Flip() const;
    void Restart(bool includeDelay = true) const;
    // Back to the start, paused.
    void Rewind(bool includeDelay = true) const;
    void Complete(bool withCallbacks = true) const;
    void Kill(bool complete = false) const;
    void Goto(float to, bool andPlay = false) const;

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    bool IsInitialized() const;
    bool IsNested() const;
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    float ElapsedDelay() const;
    float Delay() const;
    int CompletedLoops() const;
    int Loops() const;
    float TimeScale() const;
    void SetTimeScale(float scale) const;
    TweenType Type() const;

  protected:
    TweenId id_;
};

}  // namespace Platform::Motion
