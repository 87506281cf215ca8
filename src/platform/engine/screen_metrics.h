// The screen the game draws on: size, density, orientation, the automatic rotation it allows and the safe
// area (the part free of notches and rounded corners). A phone reports its panel; headless the panel is a
// setting (1280x720 in landscape until told otherwise) that the app's command line, tests or a script
// change, and the device's own orientation is one too. Turning between portrait and landscape swaps width
// and height and turns the safe area with the device, as a real screen does. Safe from any thread.
#pragma once

#include <cstdint>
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

// How the device is held, with the engine's numeric values.
enum class DeviceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

const TypeInfo& DescribeType(std::type_identity<ScreenOrientation>);
const TypeInfo& DescribeType(std::type_identity<DeviceOrientation>);

class ScreenMetrics {
  public:
    ScreenMetrics() = delete;

    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;
    static constexpr float DEFAULT_DPI = 160.0f;
    // Larger sides are refused: no phone has them and a framebuffer of that size would not fit in memory.
    static constexpr int MAX_SIDE = 16384;

    static int Width();
    static int Height();
    // Both in pixels, from 1 to MAX_SIDE; any other size throws System::ArgumentOutOfRangeException and
    // changes nothing. The orientation and the safe area's insets stay as they are.
    static void SetResolution(int width, int height);
    // The headless device's panel as the command line gives it: the size, portrait when it is taller than
    // wide (landscape left otherwise), held that way, with the whole screen safe.
    static void ConfigureDisplay(int width, int height);
    static float Dpi();
    // A density that is not a positive finite number throws System::ArgumentOutOfRangeException.
    static void SetDpi(float dpi);

    // The screen's current orientation; never AutoRotation.
    static ScreenOrientation Orientation();
    // A fixed orientation turns the screen at once (swapping the sides between portrait and landscape);
    // AutoRotation lets it follow the device among the sides the autorotate flags allow.
    static void SetOrientation(ScreenOrientation orientation);
    static bool IsAutoRotation();
    static bool AutorotateTo(ScreenOrientation side);
    static void SetAutorotateTo(ScreenOrientation side, bool allowed);
    static DeviceOrientation Device();
    // The device turned; under automatic rotation the screen follows when the side is allowed.
    static void SetDeviceOrientation(DeviceOrientation orientation);

    // In pixels, origin at the bottom left. The platform may report one that reaches beyond the screen for
    // a frame while it rotates, so any finite rectangle of non-negative size is taken; others throw
    // System::ArgumentOutOfRangeException.
    static Rect SafeArea();
    static void SetSafeArea(Rect area);

    // Rises with every change of anything above, so that layout can tell cheaply whether to look again.
    static uint64_t Version();
    // Back to the defaults (tests run one engine after another).
    static void Reset();
};

}  // namespace Platform
