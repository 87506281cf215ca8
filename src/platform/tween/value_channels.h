// The value records of all tweeners, one store per value kind: reading the start when a tweener starts,
// working out relative and "from" ends, writing the value at a given progress, and the distances of
// speed-based tweens. A getter or setter that throws is logged and reported as a failure, so the tween
// manager can kill that tween rather than call it again every frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tween/channel_store.h"
#include "platform/tween/value_channel.h"
#include "platform/tween/value_kind.h"

namespace Platform::Motion {

class ValueChannels {
  public:
    uint32_t Acquire(ValueKind kind);
    void Release(ValueKind kind, uint32_t index, bool keepMemory);
    void Clear();

    template <typename T>
    Channel<T>& Get(uint32_t index) {
        return Store<T>()[index];
    }
    TextChannel& Text(uint32_t index) { return texts_[index]; }
    PathChannel& Path(uint32_t index) { return paths_[index]; }

    // Reads the start from the getter; the end is the given value, or start + given when `relative`.
    bool Start(ValueKind kind, uint32_t index, bool relative);
    // Turns the tweener round before it starts: it will run from the given value (current + given when
    // `relative`) to the current value, and the value jumps to that start at once.
    bool StartFrom(ValueKind kind, uint32_t index, bool relative);
    // Writes the value at progress `t`, `increments` loops further on (incremental loops).
    bool Apply(ValueKind kind, uint32_t index, double t, int increments) {
        if (kind == ValueKind::Float && increments == 0) {
            return ApplyFloat(floats_[index], t);
        }
        return ApplyOther(kind, index, t, increments);
    }
    // From start to end (paths: their length), for speed-based tweens.
    double Distance(ValueKind kind, uint32_t index) const;
    // The last waypoint a path has reached at progress `t`.
    int WaypointAt(uint32_t index, double t) const;

  private:
    // The common case, inline: a float tween's step is this and its ease.
    static bool ApplyFloat(Channel<float>& c, double t) {
        const float value = t == 1 ? c.end : static_cast<float>(c.start + (c.end - c.start) * t);
        if (!c.setter) {
            return true;
        }
        try {
            c.setter(value);
            return true;
        } catch (...) {
            return ReportFailure();
        }
    }
    static bool ReportFailure();
    bool ApplyOther(ValueKind kind, uint32_t index, double t, int increments);
    template <typename T>
    ChannelStore<Channel<T>>& Store();
    template <typename F>
    auto Visit(ValueKind kind, F&& f);

    ChannelStore<Channel<float>> floats_;
    ChannelStore<Channel<double>> doubles_;
    ChannelStore<Channel<int32_t>> ints_;
    ChannelStore<Channel<int64_t>> longs_;
    ChannelStore<Channel<uint32_t>> uints_;
    ChannelStore<Channel<uint64_t>> ulongs_;
    ChannelStore<Channel<Color>> colors_;
    ChannelStore<Channel<Quaternion>> rotations_;
    ChannelStore<Channel<Rect>> rects_;
    ChannelStore<Channel<RectOffset>> offsets_;
    ChannelStore<Channel<Vector2>> vector2s_;
    ChannelStore<Channel<Vector3>> vector3s_;
    ChannelStore<Channel<Vector4>> vector4s_;
    ChannelStore<TextChannel> texts_;
    ChannelStore<PathChannel> paths_;
};

template <typename T>
ChannelStore<Channel<T>>& ValueChannels::Store() {
    if constexpr (std::is_same_v<T, float>) {
        return floats_;
    } else if constexpr (std::is_same_v<T, double>) {
        return doubles_;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return ints_;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return longs_;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return uints_;
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        return ulongs_;
    } else if constexpr (std::is_same_v<T, Color>) {
        return colors_;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return rotations_;
    } else if constexpr (std::is_same_v<T, Rect>) {
        return rects_;
    } else if constexpr (std::is_same_v<T, RectOffset>) {
        return offsets_;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return vector2s_;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return vector3s_;
    } else {
        static_assert(std::is_same_v<T, Vector4>);
        return vector4s_;
    }
}

}  // namespace Platform::Motion
