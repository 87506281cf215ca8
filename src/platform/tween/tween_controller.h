// Plays, pauses, restarts, rewinds, completes and kills tweens: one top-level tween by TweenId (a nested
// tween is controlled through its sequence: asking for one is refused with a log line), or every top-level
// tween of an id or target (a key matches either), or all of them. Each by-key call returns how many tweens
// it acted on. Main thread only.
#pragma once

#include <cstdint>

#include "platform/tween/tween_id.h"
#include "platform/tween/tween_key.h"
#include "platform/tween/tween_player.h"
#include "platform/tween/tween_store.h"

namespace Platform::Motion {

class TweenController {
  public:
    TweenController(TweenStore& store, TweenPlayer& player) : store_(store), player_(player) {}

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

  private:
    TweenCore* TopLevel(TweenId id, const char* operation);
    void StartPlaying(uint32_t slot);
    bool StopPlaying(uint32_t slot);
    bool Matches(uint32_t slot, const TweenKey& key);
    template <typename F>
    int ForEachMatch(const TweenKey& key, F&& f);

    TweenStore& store_;
    TweenPlayer& player_;
};

}  // namespace Platform::Motion
