// A handle on any tween ("Engine.Motion.Tween"): control, queries and chained settings. Tweener and Sequence
// are the two kinds; a Tween handle can hold either.
#pragma once

#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_settings.h"

namespace Platform::Motion {

class Tween : public TweenSettings<Tween, TweenHandle> {
  public:
    using TweenSettings::TweenSettings;
    Tween() = default;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;
};

}  // namespace Platform::Motion
