// The backdrop of a popup ("Zub.UI.PopupMaskController"; the popup window is this object's parent): each
// time it is shown it either dims the screen behind the window (Dim: the dim image opaque, the blur image
// clear) or shows it blurred (Blur: the dim image at `_blurDimAlpha`, over a blur image that captures the
// screen with the window hidden). The window is hidden by moving it, as a canvas of its own, to HideLayer,
// which the cameras leave out, and is put back on its layer right after the capture; hiding the backdrop
// undoes a layer change still in place and releases the capture. Main thread only.
#pragma once

#include <type_traits>

#include "platform/effects/captured_image_effect.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Zub::UI {

class PopupMaskController : public Platform::MonoBehaviour {
  public:
    enum class MaskMode : int { Dim = 0, Blur = 1 };
    static constexpr int HideLayer = 20;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Platform::Ref<Platform::UI::Canvas> _canvas;
    MaskMode mode = MaskMode::Dim;
    Platform::Ref<Platform::UI::Image> _dimImage;
    Platform::Ref<Platform::Effects::CapturedImageEffect> _blurBg;
    float _blurDimAlpha = 0.35f;
    int _prevLayer = -1;

  private:
    void HideWindow();
    void RestoreWindow();
    void ReleaseCapture();
};

const Platform::TypeInfo& DescribeType(std::type_identity<PopupMaskController::MaskMode>);

}  // namespace Zub::UI
