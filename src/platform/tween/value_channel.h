// The value side of one tweener: how it reads and writes its value (getter and setter), and the start and
// end it moves between. Plain values, texts and paths have their own records; the tween manager keeps them
// in one store per value kind, apart from the timing records, so that a frame touches only what it needs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math/vector3.h"

namespace Platform::Motion {

template <typename T>
struct Channel {
    std::function<void(T)> setter;
    std::function<T()> getter;
    T start{};
    T end{};
    T given{};  // the end value as given: an offset from the start when the tween is relative
};

// Texts: the setter takes a reference, and the text shown is built in a buffer that keeps its capacity.
struct TextChannel {
    std::function<void(const std::string&)> setter;
    std::function<std::string()> getter;
    std::string start;
    std::string end;
    std::string given;
    std::string shown;
};

// A position along waypoints at a steady speed: the start (read when the tween starts) and the given
// points, with the distance from the start to each point.
struct PathChannel {
    std::function<void(Vector3)> setter;
    std::function<Vector3()> getter;
    std::vector<Vector3> points;     // points[0] is the start
    std::vector<float> distances;    // distances[i]: path length from points[0] to points[i]
    std::vector<Vector3> waypoints;  // as given (offsets from the start when relative)
    int lastWaypoint = -1;           // the waypoint reported last, -1 before the first report
};

}  // namespace Platform::Motion
