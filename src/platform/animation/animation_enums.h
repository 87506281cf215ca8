// How a clip's time goes on at its end, and what playing one clip does to the others.
#pragma once

#include <type_traits>

namespace Platform {

class TypeInfo;

// Default: the clip's own mode (a clip's Default is Once). Once (also Clamp): stop at the end, showing the
// last frame. Loop: start again. PingPong: back and forth. ClampForever: keep playing the last frame.
enum class WrapMode : int { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class PlayMode : int { StopSameLayer = 0, StopAll = 4 };

const TypeInfo& DescribeType(std::type_identity<WrapMode>);
const TypeInfo& DescribeType(std::type_identity<PlayMode>);

}  // namespace Platform
