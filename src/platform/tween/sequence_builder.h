// Puts tweens, intervals and callbacks on sequences' timelines, by TweenId. Each refuses, with a log line,
// a tween that is stale, already nested or started, the sequence itself, and any change to a sequence that
// has started or sits in another sequence (its length is fixed there). A nested tween is taken off its
// update list: its sequence drives it from then on. Main thread only.
#pragma once

#include <functional>

#include "platform/tween/tween_id.h"
#include "platform/tween/tween_store.h"

namespace Platform::Motion {

class SequenceBuilder {
  public:
    explicit SequenceBuilder(TweenStore& store) : store_(store) {}

    void Append(TweenId sequence, TweenId tween);
    void Prepend(TweenId sequence, TweenId tween);
    void Join(TweenId sequence, TweenId tween);
    void Insert(TweenId sequence, float atPosition, TweenId tween);
    void AppendInterval(TweenId sequence, float interval);
    void PrependInterval(TweenId sequence, float interval);
    void AppendCallback(TweenId sequence, std::function<void()> callback);
    void PrependCallback(TweenId sequence, std::function<void()> callback);
    void InsertCallback(TweenId sequence, float atPosition, std::function<void()> callback);

  private:
    TweenCore* OpenSequence(TweenId sequence, const char* operation);
    bool Nestable(TweenId sequence, TweenId tween, double& length);
    void Nest(TweenId sequence, TweenId tween);

    TweenStore& store_;
};

}  // namespace Platform::Motion
