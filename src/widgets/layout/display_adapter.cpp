/*
 * Keeps the canvas scaler, the insets and the layer padding in step with the screen. Orientation
 * switches and size changes lead to ResetResolution, which sets the reference resolution and
 * coefficient, and to PumpSignal, which compares screen size, safe area and canvas scale with the
 * last ones and acts only on a difference. Update repeats PumpSignal while a reading has to be
 * retried. After a switch, a short routine does the same work if no size change arrives.
 */
#include "widgets/layout/display_adapter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "util/logger.h"

namespace Zub::UI {
namespace {

using Platform::ScreenMetrics;
using Platform::ScreenOrientation;

// The engine's approximate comparison of floats.
bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, so 2 and 2.000001 count as equal. The
    // tiny floor matters at zero: the comparison is strict, and 0 with 0 would otherwise be
    // unequal.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8);
}

bool IsPortrait(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
}

// A square screen does not count as wide.
bool Wide(Platform::Vector2Int size) {
    return size.x > size.y;
}

}  // namespace

const Platform::TypeInfo& DisplayAdapter::StaticType() {
    using D = DisplayAdapter;
    using Framework::Widgets::DescribeEvent;
    static const Platform::TypeInfo type = [] {
        Platform::TypeBuilder<D> builder("Zub.UI.DisplayAdapter");
        // CanvasScale caches the canvas it finds and so is not const, hence the cast in its
        // getter.
        builder.Base<Platform::UI::UIBehaviour>()
            .Creatable()
            .Field("scaler", &D::scaler)
            .Field("scaleCoef", &D::scaleCoef)
            .Field("safeAreaLayers", &D::safeAreaLayers)
            .Field("portraitMode", &D::portraitMode)
            .Property(
                "Scaler", [](const D& d) { return d.scaler; },
                [](D& d, Platform::Ref<Platform::UI::CanvasScaler> s) { d.scaler = s; })
            .Property(
                "ScaleCoef", [](const D& d) { return d.scaleCoef; }, [](D& d, float v) { d.scaleCoef = v; })
            .Property(
                "PortraitMode", [](const D& d) { return d.portraitMode; },
                [](D& d, bool v) { d.portraitMode = v; })
            .Property(
                "DeviceOrientationL", [](const D& d) { return d.deviceOrientationL; },
                [](D& d, Platform::DeviceOrientation v) { d.deviceOrientationL = v; })
            .Property("TopInset", &D::TopInset)
            .Property("BottomInset", &D::BottomInset)
            .Property("LeftInset", &D::LeftInset)
            .Property("RightInset", &D::RightInset)
            .Property("HasNotch", &D::HasNotch)
            .Property("CanvasScale", [](const D& d) { return const_cast<D&>(d).CanvasScale(); })
            .Method("GetDeviceScaleCoef", &D::GetDeviceScaleCoef)
            .Method("ResetResolution", &D::ResetResolution)
            .Method("ResetMatchRatio", &D::ResetMatchRatio)
            .Method("SwitchToPortrait", &D::SwitchToPortrait)
            .Method("SwitchToLandscape", &D::SwitchToLandscape)
            .Method("IsLandscape", &D::IsLandscape)
            .Method("GetSafeScreenPosX", &D::GetSafeScreenPosX)
            .Method("GetSafeScreenPosY", &D::GetSafeScreenPosY)
            .Method("GetSafeScreenWidth", &D::GetSafeScreenWidth)
            .Method("GetSafeScreenHeight", &D::GetSafeScreenHeight);
        DescribeEvent(builder, "RectTransformDimensionsChange", &D::RectTransformDimensionsChange);
        DescribeEvent(builder, "ScreenChanged", &D::ScreenChanged);
        Platform::TypeInfo built = builder.Build();
        Framework::Widgets::DeclareEventListeners<>(built, {"RectTransformDimensionsChange"});
        Framework::Widgets::DeclareEventListeners<Platform::Vector2Int, Platform::Vector2Int, bool>(
            built, {"ScreenChanged"});
        return built;
    }();
    return type;
}

const Platform::TypeInfo& DisplayAdapter::GetTypeInfo() const {
    return StaticType();
}

void DisplayAdapter::Awake() {
    // Any value but the two portrait ones, auto-rotation included, is turned to portrait; a screen
    // already upside down is left so.
    if (!IsPortrait(ScreenMetrics::Orientation())) {
        ScreenMetrics::SetOrientation(ScreenOrientation::Portrait);
        portraitMode = true;
        WatchOrientationChange();
    }
    // The callback holds this, so OnDestroy removes it by the kept handle.
    quitHandle_ = Platform::Application::Quitting().Add([this] {
        RectTransformDimensionsChange.RemoveAllListeners();
        ScreenChanged.RemoveAllListeners();
    });
}

void DisplayAdapter::Start() {
    scaler.Reset(GetComponent<Platform::UI::CanvasScaler>());
    // Goes before the signal because the insets are divided by the canvas scale, which depends on
    // the reference resolution.
    ResetResolution();
    PumpSignal();
}

void DisplayAdapter::Update() {
    if (pendingRetry_) {
        PumpSignal();
    }
    const Platform::DeviceOrientation device = ScreenMetrics::Device();
    const bool landscape = device == Platform::DeviceOrientation::LandscapeLeft ||
                           device == Platform::DeviceOrientation::LandscapeRight;
    // Only landscape positions are remembered. While the phone is upright the last landscape side
    // stays, for SwitchToLandscape to use.
    if (landscape && device != deviceOrientationL) {
        deviceOrientationL = device;
    }
}

void DisplayAdapter::OnDestroy() {
    Platform::Application::Quitting().Remove(quitHandle_);
    // A call still waiting for the next render would run on a destroyed object.
    if (renderPending_) {
        Platform::UI::Canvas::WillRenderCanvases().Remove(renderHandle_);
        renderPending_ = false;
    }
}

void DisplayAdapter::OnRectTransformDimensionsChange() {
    PumpSignal();
    // Tells Watch that the size change has come and its fallback is not needed.
    orientationChanged_ = true;
    ResetResolution();
    RaiseBeforeNextRender();
}

// Replaces a call that is still waiting, so several size changes before one render raise the event
// once.
void DisplayAdapter::RaiseBeforeNextRender() {
    if (renderPending_) {
        Platform::UI::Canvas::WillRenderCanvases().Remove(renderHandle_);
    }
    renderPending_ = true;
    renderHandle_ = Platform::UI::Canvas::WillRenderCanvases().Add([this] {
        Platform::UI::Canvas::WillRenderCanvases().Remove(renderHandle_);
        // Cleared before the listeners run, so that a size change they cause queues a new call.
        renderPending_ = false;
        RectTransformDimensionsChange.Invoke();
    });
}

void DisplayAdapter::ResetResolution() {
    Platform::UI::CanvasScaler* s = scaler.Get();
    if (s == nullptr) {
        return;
    }
    const int width = ScreenMetrics::Width();
    const int height = ScreenMetrics::Height();
    Framework::Logger::Log("ResetResolution  get screen width " + std::to_string(width) +
                           " height: " + std::to_string(height));
    s->SetReferenceResolution(portraitMode ? Platform::Vector2{720, 1280} : Platform::Vector2{1280, 720});
    // At once, so that the canvas scale the signal reads is the new reference's (the scaler would take
    // it up only in the next render phase, after the first signal has gone).
    s->Handle();
    // A screen without a side has no aspect: the last coefficient holds.
    if (width <= 0 || height <= 0) {
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The coefficient is 1 at the reference aspect. In portrait mode 1080 x 2400 gives 0.45 /
    // 0.5625 = 0.8; in landscape mode 2400 x 1080 gives about 1.25.
    scaleCoef = aspect / (portraitMode ? PORTRAIT_ASPECT : LANDSCAPE_ASPECT);
}

// Looks the scaler up again first, so a replaced one is taken up.
void DisplayAdapter::ResetMatchRatio() {
    scaler.Reset(GetComponent<Platform::UI::CanvasScaler>());
    ResetResolution();
}

void DisplayAdapter::SwitchToPortrait() {
    ScreenMetrics::SetOrientation(ScreenOrientation::Portrait);
    // ResetResolution chooses the reference by this flag, not by the screen's actual orientation.
    portraitMode = true;
    WatchOrientationChange();
}

void DisplayAdapter::SwitchToLandscape() {
    // Turns first to the landscape side the phone was last held in, with left for any value but
    // LandscapeRight.
    ScreenMetrics::SetOrientation(deviceOrientationL == Platform::DeviceOrientation::LandscapeRight
                                      ? ScreenOrientation::LandscapeRight
                                      : ScreenOrientation::LandscapeLeft);
    ScreenMetrics::SetAutorotateTo(ScreenOrientation::Portrait, false);
    ScreenMetrics::SetAutorotateTo(ScreenOrientation::PortraitUpsideDown, false);
    ScreenMetrics::SetAutorotateTo(ScreenOrientation::LandscapeLeft, true);
    ScreenMetrics::SetAutorotateTo(ScreenOrientation::LandscapeRight, true);
    // Automatic rotation starts only after both portrait directions are barred, so it can flip
    // between the landscape sides but not return to portrait.
    ScreenMetrics::SetOrientation(ScreenOrientation::AutoRotation);
    portraitMode = false;
    WatchOrientationChange();
}

bool DisplayAdapter::HasNotch() const {
    return topInset_ > 0 || bottomInset_ > 0 || leftInset_ > 0 || rightInset_ > 0;
}

float DisplayAdapter::CanvasScale() {
    if (canvas_.Get() == nullptr) {
        // Takes the nearest canvas from this object upwards and keeps it; the search runs again
        // only while the reference is null.
        for (Platform::GameObject* go = GetGameObject(); go != nullptr; go = go->Parent()) {
            if (auto* found = go->GetComponent<Platform::UI::Canvas>()) {
                canvas_.Reset(found);
                break;
            }
        }
    }
    const Platform::UI::Canvas* canvas = canvas_.Get();
    return canvas != nullptr ? canvas->ScaleFactor() : 0.0f;
}

// This and the three getters below give the safe area as the screen reports it, neither rounded
// nor divided by the canvas scale as the insets are.
float DisplayAdapter::GetSafeScreenPosX() const {
    return ScreenMetrics::SafeArea().x;
}

float DisplayAdapter::GetSafeScreenPosY() const {
    return ScreenMetrics::SafeArea().y;
}

float DisplayAdapter::GetSafeScreenWidth() const {
    return ScreenMetrics::SafeArea().width;
}

float DisplayAdapter::GetSafeScreenHeight() const {
    return ScreenMetrics::SafeArea().height;
}

DisplayAdapter::SafeRect DisplayAdapter::RoundedSafeArea() {
    const Platform::Rect area = ScreenMetrics::SafeArea();
    // The default rounding mode rounds halves to even.
    const auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    return {round(area.x), round(area.y), round(area.width), round(area.height)};
}

void DisplayAdapter::PumpSignal() {
    const Platform::Vector2Int size{ScreenMetrics::Width(), ScreenMetrics::Height()};
    const SafeRect safe = RoundedSafeArea();
    // The platform reports a safe area beyond the screen for a frame while it turns: try again next frame.
    if (size.x + 1 < std::max(safe.x, safe.x + safe.width) ||
        size.y + 1 < std::max(safe.y, safe.y + safe.height)) {
        // One pixel of slack allows for rounding: on a screen 1080 wide a right edge at 1081
        // passes and one at 1082 waits. The remembered values stay as they were.
        pendingRetry_ = true;
        return;
    }
    const float scale = CanvasScale();
    if (signalReady_ && size == lastSize_ && safe == lastSafe_ && Approximately(scale, lastScale_)) {
        return;
    }
    const bool first = !signalReady_;
    const Platform::Vector2Int previous = lastSize_;
    // Everything is stored before listeners are called, so one that calls PumpSignal again finds
    // no difference and returns.
    signalReady_ = true;
    pendingRetry_ = false;
    lastSize_ = size;
    lastSafe_ = safe;
    lastScale_ = scale;
    UpdateReadableInsets();
    ApplySafeAreaToLayers();
    // The first reading has no previous size to report. Later ones also come here when only the
    // safe area or scale changed; then both sizes are equal and the flag is false. Insets and
    // layers are already up to date for the listeners.
    if (!first) {
        ScreenChanged.Invoke(previous, size, Wide(previous) != Wide(size));
    }
}

// Turns the safe area's pixel margins into canvas units. On 1080 x 2400 with an area 2240 high
// starting at y 60 and a scale of 2, the top inset is (2400 - 60 - 2240) / 2 = 50. The bottom
// inset stays 0 whatever y is. Margins below zero, possible with the pixel of slack, are cut to 0.
void DisplayAdapter::UpdateReadableInsets() {
    const float s = lastScale_;
    if (s <= 0) {
        topInset_ = bottomInset_ = leftInset_ = rightInset_ = 0;
        return;
    }
    const auto& a = lastSafe_;
    leftInset_ = std::max(0.0f, static_cast<float>(a.x) / s);
    rightInset_ = std::max(0.0f, static_cast<float>(lastSize_.x - a.x - a.width) / s);
    topInset_ = std::max(0.0f, static_cast<float>(lastSize_.y - a.y - a.height) / s);
    bottomInset_ = 0;
}

void DisplayAdapter::ApplySafeAreaToLayers() {
    // Without a usable scale the insets become 0, but the layers keep the padding they had.
    if (lastScale_ <= 0) {
        return;
    }
    for (const auto& ref : safeAreaLayers) {
        if (Platform::UI::RectTransform* layer = ref.Get()) {
            layer->SetOffsetMin({leftInset_, bottomInset_});
            // Negative because the maximum offset moves the upper right corner, where inwards
            // means left and down.
            layer->SetOffsetMax({-rightInset_, -topInset_});
        }
    }
}

// Starts the wait afresh, so only the latest switch is watched and size changes from before it do
// not count.
void DisplayAdapter::WatchOrientationChange() {
    orientationChanged_ = false;
    if (watching_) {
        StopRoutine(watcher_);
    }
    watching_ = true;
    watcher_ = RunRoutine(Watch());
}

Platform::Routine DisplayAdapter::Watch() {
    for (int i = 0; i < WATCH_FRAMES; ++i) {
        co_await Platform::NextFrame{};
    }
    // A switch may bring no size change, for instance when the screen already has that shape; the
    // reference resolution must still follow portraitMode.
    if (!orientationChanged_) {
        ResetResolution();
        PumpSignal();
    }
}

}  // namespace Zub::UI
