// What can be asked of a tween by TweenId; a stale handle gets the answers of a dead tween (not active, not
// playing, 0). Main thread only.
#pragma once

#include "platform/tween/tween_defaults.h"
#include "platform/tween/tween_id.h"
#include "platform/tween/tween_player.h"
#include "platform/tween/tween_store.h"

namespace Platform::Motion {

class TweenQueries {
  public:
    TweenQueries(TweenStore& store, TweenPlayer& player, const TweenDefaults& defaults)
        : store_(store), player_(player), defaults_(defaults) {}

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
    // The defaults' update type for a stale handle.
    UpdateType UpdateTypeOf(TweenId id);

  private:
    TweenStore& store_;
    TweenPlayer& player_;
    const TweenDefaults& defaults_;
};

}  // namespace Platform::Motion
