// A handle on a tween of one value ("Engine.Motion.Tweener"): a float, vector, colour, text, path ... read
// through a getter and written through a setter.
#pragma once

#include "platform/tween/tween.h"

namespace Platform::Motion {

class Tweener : public TweenSettings<Tweener, Tween> {
  public:
    using TweenSettings::TweenSettings;
    Tweener() = default;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Runs from the end value given at creation to the current value, which it sets to the start at once;
    // with `relative`, the start is the current value plus the given one. Only before the tween starts.
    Tweener& From(bool relative = false);
};

}  // namespace Platform::Motion
