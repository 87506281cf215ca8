// The standard ease set of the tween library ("Engine.Motion.Ease"): how a tween's progress through its
// duration maps to its progress from the start value to the end value. Easing.h has the closed forms.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Platform {
class TypeInfo;
}

namespace Platform::Motion {

enum class Ease : uint8_t {
    Unset,  // the library's default ease (Tweens::DefaultEase)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

constexpr int EASE_COUNT = static_cast<int>(Ease::InOutFlash) + 1;

const TypeInfo& DescribeType(std::type_identity<Ease>);

}  // namespace Platform::Motion
