// The tween library's small enumerations ("Engine.Motion.*"): how loops repeat, which frame phase and
// clock advance a tween, what kind a tween is, and how rotation shortcuts turn.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Platform {
class TypeInfo;
}

namespace Platform::Motion {

enum class LoopType : uint8_t {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every other loop runs backwards
    Incremental,  // each loop continues from where the last ended, by the same change
};

enum class UpdateType : uint8_t {
    Normal,  // in the frame's update phase
    Late,    // after all updates
    Fixed,   // once per fixed step
    Manual,  // only through Tweens::ManualUpdate
};

enum class TweenType : uint8_t { Tweener, Sequence };

enum class RotateMode : uint8_t {
    Fast,           // the shortest way to the end orientation
    FastBeyond360,  // through the Euler angles as given, so 360 turns once
};

const TypeInfo& DescribeType(std::type_identity<LoopType>);
const TypeInfo& DescribeType(std::type_identity<UpdateType>);
const TypeInfo& DescribeType(std::type_identity<TweenType>);
const TypeInfo& DescribeType(std::type_identity<RotateMode>);

}  // namespace Platform::Motion
