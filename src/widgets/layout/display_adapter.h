// Fits the game's interface, laid out for a 720 x 1280 portrait (or 1280 x 720 landscape) reference screen,
// to the phone's screen: on the UI root that carries the canvas scaler it forces portrait at start,
// switches between portrait and landscape on request, sets the scaler's reference resolution, computes the
// device's aspect coefficient, measures the safe area, pads the registered safe-area layers and tells
// scripts when the screen changed. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/screen_metrics.h"
#include "platform/math/vector2_int.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"
#include "widgets/script_event.h"

namespace Zub::UI {

class DisplayAdapter : public Platform::UI::UIBehaviour {
  public:
    static constexpr float PORTRAIT_ASPECT = 0.5625f;
    static constexpr float LANDSCAPE_ASPECT = 1.7777778f;
    static constexpr int WATCH_FRAMES = 3;

    // A safe area in whole pixels.
    struct SafeRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const SafeRect&, const SafeRect&) = default;
    };

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    Platform::Ref<Platform::UI::CanvasScaler> scaler;
    float scaleCoef = 1;
    std::vector<Platform::Ref<Platform::UI::RectTransform>> safeAreaLayers;
    bool portraitMode = true;
    Platform::DeviceOrientation deviceOrientationL = Platform::DeviceOrientation::LandscapeLeft;

    // Raised once, just before the canvases render, after the root's size changed.
    Framework::Widgets::ScriptEvent<> RectTransformDimensionsChange{
        "DisplayAdapter.RectTransformDimensionsChange"};
    // Previous size, new size, whether exactly one of them is wider than high.
    Framework::Widgets::ScriptEvent<Platform::Vector2Int, Platform::Vector2Int, bool> ScreenChanged{
        "DisplayAdapter.ScreenChanged"};

    float TopInset() const { return topInset_; }
    float BottomInset() const { return bottomInset_; }
    float LeftInset() const { return leftInset_; }
    float RightInset() const { return rightInset_; }
    bool HasNotch() const;
    // The canvas's scale factor; 0 without a canvas.
    float CanvasScale();
    float GetDeviceScaleCoef() const { return scaleCoef; }
    bool IsLandscape() const { return !portraitMode; }
    bool SignalReady() const { return signalReady_; }
    bool PendingRetry() const { return pendingRetry_; }

    void ResetResolution();
    void ResetMatchRatio();
    void SwitchToPortrait();
    void SwitchToLandscape();
    float GetSafeScreenPosX() const;
    float GetSafeScreenPosY() const;
    float GetSafeScreenWidth() const;
    float GetSafeScreenHeight() const;
    void PumpSignal();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;

  private:
    static SafeRect RoundedSafeArea();
    void UpdateReadableInsets();
    void ApplySafeAreaToLayers();
    void WatchOrientationChange();
    Platform::Routine Watch();
    void RaiseBeforeNextRender();

    Platform::Ref<Platform::UI::Canvas> canvas_;
    float topInset_ = 0;
    float bottomInset_ = 0;
    float leftInset_ = 0;
    float rightInset_ = 0;
    Platform::Vector2Int lastSize_;
    SafeRect lastSafe_;
    float lastScale_ = 0;
    bool signalReady_ = false;
    bool pendingRetry_ = false;
    bool orientationChanged_ = false;
    Platform::RoutineHandle watcher_{};
    bool watching_ = false;
    Platform::EventHandle renderHandle_ = 0;
    bool renderPending_ = false;
    Platform::EventHandle quitHandle_ = 0;
};

}  // namespace Zub::UI
