// The size, density and orientation of the screen the game draws on. A phone reports its panel; headless
// there is none, so the size is a setting (1280x720, the game's design resolution, until told otherwise)
// that the app's command line, tests or a script may change. Safe from any thread.
#pragma once

#include <type_traits>

#include "platform/math/rect.h"

namespace Platform {

class TypeInfo;

// Screen orientations with the engine's numeric values.
enum class ScreenOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

const TypeInfo& DescribeType(std::type_identity<ScreenOrientation>);

class ScreenMetrics {
  public:
    ScreenMetrics() = delete;

    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;
    static constexpr float DEFAULT_DPI = 160.0f;

    static int Width();
    static int Height();
    // Both in pixels; a size that is not positive throws System::ArgumentOutOfRangeException and changes
    // nothing.
    static void SetResolution(int width, int height);
    static float Dpi();
    // A density that is not a positive finite number throws System::ArgumentOutOfRangeException.
    static void SetDpi(float dpi);
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);
    // The part of the screen free of notches and system bars: all of it headless.
    static Rect SafeArea();
    // Back to the defaults (tests run one engine after another).
    static void Reset();
};

}  // namespace Platform
