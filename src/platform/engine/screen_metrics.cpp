#include "platform/engine/screen_metrics.h"

#include <atomic>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

// Width and height live in one word, so a reader never sees the width of one size with the height of
// another.
std::atomic<uint64_t> g_size{(uint64_t{ScreenMetrics::DEFAULT_WIDTH} << 32) | ScreenMetrics::DEFAULT_HEIGHT};
std::atomic<float> g_dpi{ScreenMetrics::DEFAULT_DPI};
std::atomic<ScreenOrientation> g_orientation{ScreenOrientation::LandscapeLeft};

}  // namespace

const TypeInfo& DescribeType(std::type_identity<ScreenOrientation>) {
    static const TypeInfo type =
        DescribeEnum<ScreenOrientation>("Engine.ScreenOrientation", {{"Portrait", 1},
                                                                     {"PortraitUpsideDown", 2},
                                                                     {"LandscapeLeft", 3},
                                                                     {"LandscapeRight", 4},
                                                                     {"AutoRotation", 5}});
    return type;
}

int ScreenMetrics::Width() {
    return static_cast<int>(g_size.load() >> 32);
}

int ScreenMetrics::Height() {
    return static_cast<int>(g_size.load() & 0xFFFFFFFFu);
}

void ScreenMetrics::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("screen size must be positive, got {}x{}", width, height));
    }
    g_size.store((static_cast<uint64_t>(width) << 32) | static_cast<uint32_t>(height));
}

float ScreenMetrics::Dpi() {
    return g_dpi.load();
}

void ScreenMetrics::SetDpi(float dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("screen density must be positive, got {}", dpi));
    }
    g_dpi.store(dpi);
}

ScreenOrientation ScreenMetrics::Orientation() {
    return g_orientation.load();
}

void ScreenMetrics::SetOrientation(ScreenOrientation orientation) {
    g_orientation.store(orientation);
}

Rect ScreenMetrics::SafeArea() {
    return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
}

void ScreenMetrics::Reset() {
    SetResolution(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    g_dpi.store(DEFAULT_DPI);
    g_orientation.store(ScreenOrientation::LandscapeLeft);
}

}  // namespace Platform
