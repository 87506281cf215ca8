// The spline package's enumerations, for the spline, its walkers and scripts: how a path is shaped, how a
// walker travels and turns, and in which phase of the frame it moves.
#pragma once

#include <type_traits>

namespace Platform {
class TypeInfo;
}

namespace Platform::Splines {

// Bezier: each segment uses its points' handles (child objects), automatic tangents where a point has
// none. Smooth: automatic tangents through every point. Linear: straight segments.
enum class SplineMode : int { Bezier = 0, Smooth = 1, Linear = 2 };
// Once: to the end and stop. Loop: start again from the beginning. PingPong: back and forth.
enum class TravelMode : int { Once = 0, Loop = 1, PingPong = 2 };
// None: the walker keeps its rotation. Forward2D: it turns about z so that its x axis points along the
// path. Forward3D: its forward (z) axis points along the path.
enum class LookAtMode : int { None = 0, Forward2D = 1, Forward3D = 2 };
enum class UpdateMode : int { Update = 0, LateUpdate = 1 };

const TypeInfo& DescribeType(std::type_identity<SplineMode>);
const TypeInfo& DescribeType(std::type_identity<TravelMode>);
const TypeInfo& DescribeType(std::type_identity<LookAtMode>);
const TypeInfo& DescribeType(std::type_identity<UpdateMode>);

}  // namespace Platform::Splines
