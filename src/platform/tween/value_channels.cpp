/*
 * Finds the store for a value kind in Visit and runs one generic lambda on the record there, with
 * `if constexpr` splitting off texts and paths, whose start and steps work differently from plain
 * values. Start has to run before a record is stepped or measured, because it fills in the start
 * and end, or a path's points and distances. StartFrom runs Start itself and then turns the ends
 * round. ApplyOther turns progress into a value for the setter. These methods call getters and
 * setters through Guarded, so a throw comes back as false.
 */
#include "platform/tween/value_channels.h"

#include <algorithm>
#include <exception>

#include "platform/engine/debug.h"
#include "platform/tween/channel_math.h"

namespace Platform::Motion {
namespace {

// Runs a getter or setter; a failure (a script error, most likely) is logged and reported.
template <typename F>
bool Guarded(F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("System.Exception", "a tween's getter or setter failed");
    }
    return false;
}

// The byte offset of code point `n` of UTF-8 `text` (its size when there are fewer).
size_t CodePointOffset(const std::string& text, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a code point, so only the others count as a
        // beginning. In "é!" (bytes C3 A9 21) code point 1 begins at offset 2, and a cut there
        // never splits a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == n) {
                return i;
            }
            ++seen;
        }
    }
    return text.size();
}

size_t CodePoints(const std::string& text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// How many of `count` characters progress `t` covers, rounded to the nearest: 5 at 0.5 gives 3.
// The clamp keeps an overshooting ease from asking for a negative count or more than there are.
size_t Portion(size_t count, double t) {
    const double clamped = std::clamp(t, 0.0, 1.0);
    return static_cast<size_t>(std::llround(clamped * static_cast<double>(count)));
}

// Running totals from the first point: segments of length 10 and 20 give distances 0, 10, 30. They
// never decrease, which the binary searches in PathPoint and WaypointAt rely on.
void MeasurePath(PathChannel& c) {
    c.distances.resize(c.points.size());
    float total = 0;
    for (size_t i = 0; i < c.points.size(); ++i) {
        if (i > 0) {
            total += Vector3::Distance(c.points[i - 1], c.points[i]);
        }
        c.distances[i] = total;
    }
}

// The position at distance `d` along the path; before the start and past the end it goes on along the
// first and the last segment, as overshooting eases ask.
Vector3 PathPoint(const PathChannel& c, double d) {
    if (c.points.size() < 2) {
        return c.points.empty() ? Vector3{} : c.points.front();
    }
    const auto next = std::upper_bound(c.distances.begin(), c.distances.end(), static_cast<float>(d));
    // The clamp keeps `i` on a real segment at both ends. With distances 0, 10, 30, a `d` of 35
    // lands on the last segment with local (35 - 10) / 20 = 1.25, and -2 on the first with local
    // -0.2.
    const size_t i =
        std::clamp<size_t>(static_cast<size_t>(next - c.distances.begin()), 1, c.points.size() - 1) - 1;
    const float span = c.distances[i + 1] - c.distances[i];
    // Repeated points make a segment of no length; taking its end avoids a division by zero.
    const double local = span > 0 ? (d - c.distances[i]) / span : 1.0;
    return ChannelMath<Vector3>::At(c.points[i], c.points[i + 1], local);
}

}  // namespace

// `f` must return the same type for every store, since the return type is deduced from all the
// branches. Float and None both fall through to the float store, as would a kind added without a
// case here.
template <typename F>
auto ValueChannels::Visit(ValueKind kind, F&& f) {
    switch (kind) {
        case ValueKind::Double:
            return f(doubles_);
        case ValueKind::Int:
            return f(ints_);
        case ValueKind::Long:
            return f(longs_);
        case ValueKind::UInt:
            return f(uints_);
        case ValueKind::ULong:
            return f(ulongs_);
        case ValueKind::String:
            return f(texts_);
        case ValueKind::Color:
            return f(colors_);
        case ValueKind::Quaternion:
            return f(rotations_);
        case ValueKind::Rect:
            return f(rects_);
        case ValueKind::RectOffset:
            return f(offsets_);
        case ValueKind::Vector2:
            return f(vector2s_);
        case ValueKind::Vector3:
            return f(vector3s_);
        case ValueKind::Vector4:
            return f(vector4s_);
        case ValueKind::Path:
            return f(paths_);
        case ValueKind::Float:
        case ValueKind::None:
            break;
    }
    return f(floats_);
}

uint32_t ValueChannels::Acquire(ValueKind kind) {
    return Visit(kind, [](auto& store) { return store.Acquire(); });
}

void ValueChannels::Release(ValueKind kind, uint32_t index, bool keepMemory) {
    Visit(kind, [&](auto& store) {
        store.Release(index, keepMemory);
        return 0;
    });
}

void ValueChannels::Clear() {
    // Relies on the enum running without gaps from Float to Path; starting after None avoids
    // clearing the float store twice.
    for (ValueKind kind = ValueKind::Float; kind <= ValueKind::Path;
         kind = static_cast<ValueKind>(static_cast<int>(kind) + 1)) {
        Visit(kind, [](auto& store) {
            store.Clear();
            return 0;
        });
    }
}

bool ValueChannels::Start(ValueKind kind, uint32_t index, bool relative) {
    return Visit(kind, [&](auto& store) {
        auto& c = store[index];
        using C = std::remove_reference_t<decltype(c)>;
        if constexpr (std::is_same_v<C, PathChannel>) {
            // Without a getter the path keeps its old first point as origin, so this is read
            // before the points are cleared.
            Vector3 origin = c.points.empty() ? Vector3{} : c.points.front();
            if (c.getter && !Guarded([&] { origin = c.getter(); })) {
                return false;
            }
            c.points.clear();
            c.points.push_back(origin);
            for (const Vector3& w : c.waypoints) {
                // Relative waypoints are each offset from the origin, not from the waypoint
                // before.
                c.points.push_back(relative ? origin + w : w);
            }
            MeasurePath(c);
            c.lastWaypoint = -1;
            return true;
        } else {
            if (c.getter && !Guarded([&] { c.start = c.getter(); })) {
                return false;
            }
            if constexpr (std::is_same_v<C, TextChannel>) {
                c.end = relative ? c.start + c.given : c.given;
            } else {
                using T = decltype(c.start);
                // `given` is left untouched, so starting again works out the end from the new
                // start.
                c.end = relative ? ChannelMath<T>::Add(c.start, c.given) : c.given;
            }
            return true;
        }
    });
}

bool ValueChannels::StartFrom(ValueKind kind, uint32_t index, bool relative) {
    // Start does the reading and the relative sum: at a current value of 10 with 4 given as
    // relative, it yields 10 to 14, and the swap below makes that 14 to 10 and writes 14 at once.
    if (!Start(kind, index, relative)) {
        return false;
    }
    return Visit(kind, [&](auto& store) {
        auto& c = store[index];
        using C = std::remove_reference_t<decltype(c)>;
        if constexpr (std::is_same_v<C, PathChannel>) {
            std::reverse(c.points.begin(), c.points.end());
            // Distances count from the first point, so reversing the points calls for a new
            // measure: 0, 10, 30 becomes 0, 20, 30.
            MeasurePath(c);
            return !c.setter || Guarded([&] { c.setter(c.points.front()); });
        } else {
            std::swap(c.start, c.end);
            return !c.setter || Guarded([&] { c.setter(c.start); });
        }
    });
}

// Called from inside the catch block of ApplyFloat: logs the exception being handled.
bool ValueChannels::ReportFailure() {
    // The bare `throw` needs an exception in flight; called outside a catch block it would end the
    // program. The result is always false.
    return Guarded([] { throw; });
}

bool ValueChannels::ApplyOther(ValueKind kind, uint32_t index, double t, int increments) {
    return Visit(kind, [&](auto& store) {
        auto& c = store[index];
        using C = std::remove_reference_t<decltype(c)>;
        // Having no setter is not a failure, so the tween isn't reported as broken.
        if (!c.setter) {
            return true;
        }
        if constexpr (std::is_same_v<C, TextChannel>) {
            // The new text grows from the left while the old one is eaten away at its own rate:
            // "abcd" to "xy" at 0.5 shows "x" + "cd". Loop increments play no part for texts.
            const size_t fromEnd = CodePointOffset(c.end, Portion(CodePoints(c.end), t));
            const size_t fromStart = CodePointOffset(c.start, Portion(CodePoints(c.start), t));
            c.shown.assign(c.end, 0, fromEnd);
            c.shown.append(c.start, fromStart, std::string::npos);
            return Guarded([&] { c.setter(c.shown); });
        } else if constexpr (std::is_same_v<C, PathChannel>) {
            const double total = c.distances.empty() ? 0 : c.distances.back();
            Vector3 at = PathPoint(c, t * total);
            if (increments != 0 && !c.points.empty()) {
                // Each finished loop shifts the path by the step from its first to its last point,
                // so the next loop begins where the previous one ended.
                at = at + (c.points.back() - c.points.front()) * static_cast<float>(increments);
            }
            return Guarded([&] { c.setter(at); });
        } else {
            using T = decltype(c.start);
            // Whole loops are added to the progress: 0.25 with 2 increments is evaluated at 2.25.
            const T value = ChannelMath<T>::At(c.start, c.end, increments == 0 ? t : t + increments);
            return Guarded([&] { c.setter(value); });
        }
    });
}

double ValueChannels::Distance(ValueKind kind, uint32_t index) const {
    // Visit isn't const, hence the cast; the lambda only reads the record.
    return const_cast<ValueChannels*>(this)->Visit(kind, [&](auto& store) -> double {
        const auto& c = store[index];
        using C = std::remove_cvref_t<decltype(c)>;
        if constexpr (std::is_same_v<C, TextChannel>) {
            // The longer text counts, in characters: "ab" to "hello" is 5.
            return static_cast<double>(std::max(CodePoints(c.start), CodePoints(c.end)));
        } else if constexpr (std::is_same_v<C, PathChannel>) {
            return c.distances.empty() ? 0.0 : c.distances.back();
        } else {
            using T = decltype(c.start);
            return ChannelMath<T>::Distance(c.start, c.end);
        }
    });
}

int ValueChannels::WaypointAt(uint32_t index, double t) const {
    const PathChannel& c = paths_[index];
    if (c.distances.empty()) {
        return 0;
    }
    const double d = t * c.distances.back() + 1e-4;  // a point counts as reached at its distance
    const auto next = std::upper_bound(c.distances.begin(), c.distances.end(), static_cast<float>(d));
    // The search finds the first point beyond `d`, so the one before it was reached last; index 0
    // is the start. With distances 0, 10, 30 a `d` just over 10 gives 1.
    return std::max(0, static_cast<int>(next - c.distances.begin()) - 1);
}

}  // namespace Platform::Motion
