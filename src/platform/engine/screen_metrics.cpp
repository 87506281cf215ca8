/*
 * Keeps one process-wide screen state under a mutex and mirrors its size, with a change counter,
 * in atomics that are read without the lock. Setters check their input, take the lock, change the
 * state and publish while still holding it. The safe area is stored as insets of the device in
 * portrait, so a turn only changes the orientation and perhaps swaps the sides; the rectangle is
 * worked out anew at each read.
 */
#include "platform/engine/screen_metrics.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

// Quarter turns of the device from its natural portrait position, counter-clockwise as seen from the
// front: landscape left is the device turned on its left side.
int QuarterTurns(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::LandscapeLeft:
            return 1;
        case ScreenOrientation::PortraitUpsideDown:
            return 2;
        case ScreenOrientation::LandscapeRight:
            return 3;
        default:
            return 0;
    }
}

bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

// Insets of the safe area in the order left, top, right, bottom, measured on the device in its natural
// portrait position; the screen's own insets are these turned by the screen's quarter turns.
using Insets = std::array<float, 4>;

struct State {
    int width = ScreenMetrics::DEFAULT_WIDTH;
    int height = ScreenMetrics::DEFAULT_HEIGHT;
    float dpi = ScreenMetrics::DEFAULT_DPI;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool autoRotation = false;
    // The order must match AutorotateIndex, which supplies the index into this array.
    std::array<bool, 4> autorotate{true, true, true, true};  // portrait, upside down, left, right
    DeviceOrientation device = DeviceOrientation::LandscapeLeft;
    Insets physical{0, 0, 0, 0};
};

std::mutex g_lock;
State g_state;
// Width and height live in one word, so a reader never sees the width of one size with the height of
// another, and the hot readers never take the lock.
std::atomic<uint64_t> g_size{(uint64_t{ScreenMetrics::DEFAULT_WIDTH} << 32) | ScreenMetrics::DEFAULT_HEIGHT};
// Starts at 1, so a caller that remembers 0 as its last seen version finds a change at its first
// look.
std::atomic<uint64_t> g_version{1};

// Call with g_lock held, so that sizes are stored in the order of the changes. The size goes in
// before the version rises: a reader that sees the new version then reads that size or a later
// one. The version rises even when a setter stored the value that was already there.
void Publish(const State& state) {
    g_size.store((static_cast<uint64_t>(state.width) << 32) | static_cast<uint32_t>(state.height));
    g_version.fetch_add(1);
}

// Each screen edge takes the inset of the device edge that now lies there. In landscape left (one
// turn) the screen's left reads index 1, the device's top, so physical insets {0, 90, 0, 0} come
// out as {90, 0, 0, 0}.
Insets ScreenInsets(const State& state) {
    const int turns = QuarterTurns(state.orientation);
    Insets out{};
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(i)] = state.physical[static_cast<size_t>((i + turns) % 4)];
    }
    return out;
}

// Goes by the two orientations, not by which side is longer: 1280x720 in landscape left becomes
// 720x1280 in portrait, but stays 1280x720 in landscape right. The physical insets need no change,
// since ScreenInsets applies the turns. Call with g_lock held.
void Turn(State& state, ScreenOrientation to) {
    if (IsPortrait(to) != IsPortrait(state.orientation)) {
        std::swap(state.width, state.height);
    }
    state.orientation = to;
}

// Gives -1 for AutoRotation and for values outside the enum; callers must test for that before
// indexing the flags.
int AutorotateIndex(ScreenOrientation side) {
    switch (side) {
        case ScreenOrientation::Portrait:
            return 0;
        case ScreenOrientation::PortraitUpsideDown:
            return 1;
        case ScreenOrientation::LandscapeLeft:
            return 2;
        case ScreenOrientation::LandscapeRight:
            return 3;
        default:
            return -1;
    }
}

// The screen side a device position calls for; AutoRotation when the device is flat or unknown.
ScreenOrientation SideOf(DeviceOrientation device) {
    switch (device) {
        case DeviceOrientation::Portrait:
            return ScreenOrientation::Portrait;
        case DeviceOrientation::PortraitUpsideDown:
            return ScreenOrientation::PortraitUpsideDown;
        case DeviceOrientation::LandscapeLeft:
            return ScreenOrientation::LandscapeLeft;
        case DeviceOrientation::LandscapeRight:
            return ScreenOrientation::LandscapeRight;
        default:
            return ScreenOrientation::AutoRotation;
    }
}

// The screen keeps its present side when the device is flat or unknown (SideOf then gives
// AutoRotation, index -1), when that side is not allowed, or when automatic rotation is off. Call
// with g_lock held.
void FollowDevice(State& state) {
    const ScreenOrientation side = SideOf(state.device);
    const int index = AutorotateIndex(side);
    if (state.autoRotation && index >= 0 && state.autorotate[static_cast<size_t>(index)]) {
        Turn(state, side);
    }
}

// Runs before the setters take the lock or write anything, so a refused size leaves the state and
// version alone. Sides of 1 and MAX_SIDE both pass.
void CheckSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > ScreenMetrics::MAX_SIDE || height > ScreenMetrics::MAX_SIDE) {
        throw System::ArgumentOutOfRangeException(fmt::format(
            "screen size must be 1 to {} pixels a side, got {}x{}", ScreenMetrics::MAX_SIDE, width, height));
    }
}

}  // namespace

const TypeInfo& DescribeType(std::type_identity<ScreenOrientation>) {
    // The numbers repeat the enum's values by hand, so a new enumerator needs a row here as well.
    static const TypeInfo type =
        DescribeEnum<ScreenOrientation>("Engine.ScreenOrientation", {{"Portrait", 1},
                                                                     {"PortraitUpsideDown", 2},
                                                                     {"LandscapeLeft", 3},
                                                                     {"LandscapeRight", 4},
                                                                     {"AutoRotation", 5}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<DeviceOrientation>) {
    static const TypeInfo type =
        DescribeEnum<DeviceOrientation>("Engine.DeviceOrientation", {{"Unknown", 0},
                                                                     {"Portrait", 1},
                                                                     {"PortraitUpsideDown", 2},
                                                                     {"LandscapeLeft", 3},
                                                                     {"LandscapeRight", 4},
                                                                     {"FaceUp", 5},
                                                                     {"FaceDown", 6}});
    return type;
}

int ScreenMetrics::Width() {
    return static_cast<int>(g_size.load() >> 32);
}

int ScreenMetrics::Height() {
    return static_cast<int>(g_size.load() & 0xFFFFFFFFu);
}

void ScreenMetrics::SetResolution(int width, int height) {
    CheckSize(width, height);
    std::lock_guard lock(g_lock);
    g_state.width = width;
    g_state.height = height;
    Publish(g_state);
}

void ScreenMetrics::ConfigureDisplay(int width, int height) {
    CheckSize(width, height);
    std::lock_guard lock(g_lock);
    g_state.width = width;
    g_state.height = height;
    // A square panel counts as landscape: only a height greater than the width gives portrait.
    g_state.orientation = height > width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    g_state.device = height > width ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft;
    // The density and the autorotate flags are not touched here and keep their earlier values.
    g_state.autoRotation = false;
    g_state.physical = {0, 0, 0, 0};
    Publish(g_state);
}

float ScreenMetrics::Dpi() {
    std::lock_guard lock(g_lock);
    return g_state.dpi;
}

void ScreenMetrics::SetDpi(float dpi) {
    // The finite test is needed for NaN, which the comparison with 0 would let through.
    if (!std::isfinite(dpi) || dpi <= 0) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("screen density must be positive, got {}", dpi));
    }
    std::lock_guard lock(g_lock);
    g_state.dpi = dpi;
    Publish(g_state);
}

ScreenOrientation ScreenMetrics::Orientation() {
    std::lock_guard lock(g_lock);
    return g_state.orientation;
}

// A value that names neither a side nor AutoRotation returns without raising the version.
void ScreenMetrics::SetOrientation(ScreenOrientation orientation) {
    std::lock_guard lock(g_lock);
    if (orientation == ScreenOrientation::AutoRotation) {
        // AutoRotation is kept as a mode, never as the orientation itself. The screen follows the
        // device at once: one already held in portrait turns the screen now if that side is
        // allowed.
        g_state.autoRotation = true;
        FollowDevice(g_state);
    } else if (AutorotateIndex(orientation) >= 0) {
        g_state.autoRotation = false;
        Turn(g_state, orientation);
    } else {
        return;
    }
    Publish(g_state);
}

bool ScreenMetrics::IsAutoRotation() {
    std::lock_guard lock(g_lock);
    return g_state.autoRotation;
}

bool ScreenMetrics::AutorotateTo(ScreenOrientation side) {
    const int index = AutorotateIndex(side);
    std::lock_guard lock(g_lock);
    return index >= 0 && g_state.autorotate[static_cast<size_t>(index)];
}

void ScreenMetrics::SetAutorotateTo(ScreenOrientation side, bool allowed) {
    const int index = AutorotateIndex(side);
    if (index < 0) {
        return;
    }
    std::lock_guard lock(g_lock);
    // Only the flag changes; the screen looks at it the next time the device orientation is set or
    // AutoRotation is asked for.
    g_state.autorotate[static_cast<size_t>(index)] = allowed;
    Publish(g_state);
}

DeviceOrientation ScreenMetrics::Device() {
    std::lock_guard lock(g_lock);
    return g_state.device;
}

void ScreenMetrics::SetDeviceOrientation(DeviceOrientation orientation) {
    std::lock_guard lock(g_lock);
    // Recorded even while the orientation is fixed, so that a later switch to AutoRotation knows
    // how the device is held.
    g_state.device = orientation;
    FollowDevice(g_state);
    Publish(g_state);
}

Rect ScreenMetrics::SafeArea() {
    std::lock_guard lock(g_lock);
    const Insets in = ScreenInsets(g_state);
    const float width = static_cast<float>(g_state.width);
    const float height = static_cast<float>(g_state.height);
    // The origin is at the bottom left, so y is the bottom inset. A 1280x720 screen with insets of
    // 90 left and 20 bottom gives {90, 20, 1190, 700}.
    return {in[0], in[3], width - in[0] - in[2], height - in[1] - in[3]};
}

// The inverse of ScreenInsets. On 1280x720 in landscape left, the area {90, 0, 1190, 720} has a
// left inset of 90, stored at index 1 as the device's top; after a turn to portrait SafeArea gives
// {0, 0, 720, 1190}.
void ScreenMetrics::SetSafeArea(Rect area) {
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height) || area.width < 0 || area.height < 0) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("a safe area needs finite values and a size of at least 0, got {}", area.ToString()));
    }
    std::lock_guard lock(g_lock);
    const float width = static_cast<float>(g_state.width);
    const float height = static_cast<float>(g_state.height);
    // An area that reaches beyond the screen gives negative insets. They are kept unclamped, so
    // SafeArea returns the same rectangle.
    const Insets screen{area.x, height - area.YMax(), width - area.XMax(), area.y};
    const int turns = QuarterTurns(g_state.orientation);
    for (int i = 0; i < 4; ++i) {
        g_state.physical[static_cast<size_t>((i + turns) % 4)] = screen[static_cast<size_t>(i)];
    }
    Publish(g_state);
}

uint64_t ScreenMetrics::Version() {
    return g_version.load();
}

void ScreenMetrics::Reset() {
    std::lock_guard lock(g_lock);
    // The version is not part of State and goes on rising, so layout that remembers an earlier
    // number still notices the reset.
    g_state = State{};
    Publish(g_state);
}

}  // namespace Platform
