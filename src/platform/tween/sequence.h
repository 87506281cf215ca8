// A handle on a sequence ("Engine.Motion.Sequence"): tweens, intervals and callbacks placed on one
// timeline, played as one tween. A tween added to a sequence is driven by it from then on (its own delay
// becomes a gap before it); a sequence takes additions only until it starts.
#pragma once

#include <functional>

#include "platform/tween/tween.h"

namespace Platform::Motion {

class Sequence : public TweenSettings<Sequence, Tween> {
  public:
    using TweenSettings::TweenSettings;
    Sequence() = default;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // After everything so far.
    Sequence& Append(const TweenHandle& tween);
    // Before everything: what is there moves back.
    Sequence& Prepend(const TweenHandle& tween);
    // At the start of what was added last.
    Sequence& Join(const TweenHandle& tween);
    Sequence& Insert(float atPosition, const TweenHandle& tween);
    Sequence& AppendInterval(float interval);
    Sequence& PrependInterval(float interval);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);
};

}  // namespace Platform::Motion
