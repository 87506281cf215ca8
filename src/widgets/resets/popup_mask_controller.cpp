/*
 * Sets the alphas of the two backdrop images when shown and, in Blur mode, captures the screen
 * without the popup's own window in it. OnEnable hides the window, captures, and restores it
 * through a scope guard. HideWindow and RestoreWindow share _prevLayer, where a negative value
 * means there is no layer to put back. That lets OnDisable and OnDestroy call RestoreWindow again
 * without effect.
 */
#include "widgets/resets/popup_mask_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/graphic_raycaster.h"

namespace Zub::UI {
namespace {

// Alphas change at once, whatever the game's time scale.
void SetAlpha(Platform::UI::Graphic* graphic, float alpha) {
    if (graphic != nullptr) {
        graphic->CrossFadeAlpha(alpha, 0, true);
    }
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<PopupMaskController::MaskMode>) {
    static const Platform::TypeInfo type = Platform::DescribeEnum<PopupMaskController::MaskMode>(
        "Zub.UI.PopupMaskController.MaskMode", {{"Dim", 0}, {"Blur", 1}});
    return type;
}

const Platform::TypeInfo& PopupMaskController::StaticType() {
    using P = PopupMaskController;
    static const Platform::TypeInfo type = Platform::TypeBuilder<P>("Zub.UI.PopupMaskController")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("_canvas", &P::_canvas)
                                               .Field("mode", &P::mode)
                                               .Field("_dimImage", &P::_dimImage)
                                               .Field("_blurBg", &P::_blurBg)
                                               .Field("_blurDimAlpha", &P::_blurDimAlpha)
                                               .Build();
    return type;
}

const Platform::TypeInfo& PopupMaskController::GetTypeInfo() const {
    return StaticType();
}

void PopupMaskController::OnEnable() {
    if (mode == MaskMode::Dim) {
        SetAlpha(_dimImage.Get(), 1);
        SetAlpha(_blurBg.Get(), 0);
        return;
    }
    SetAlpha(_dimImage.Get(), _blurDimAlpha);
    Platform::Effects::CapturedImageEffect* blur = _blurBg.Get();
    // With no blur image there is nothing to capture, so the window never leaves its layer and
    // only the dim image shows.
    if (blur == nullptr) {
        return;
    }
    HideWindow();
    // The window comes back on its layer even when the capture fails.
    struct Restore {
        PopupMaskController* self;
        // Runs on leaving OnEnable, whether by return or by an exception. HideWindow has to come
        // before it and Capture after, so that the window is hidden for the whole capture.
        ~Restore() { self->RestoreWindow(); }
    } restore{this};
    blur->Capture();
    // Reached only when Capture returned; if it throws, the blur image keeps the alpha it had.
    SetAlpha(blur, 1);
}

void PopupMaskController::HideWindow() {
    Platform::GameObject* window = GetGameObject()->Parent();
    if (window == nullptr) {
        return;
    }
    // A canvas of its own makes the window's whole subtree follow its layer.
    if (!_canvas) {
        // A canvas already on the window is reused, and one assigned to _canvas beforehand skips
        // this search altogether.
        Platform::UI::Canvas* canvas = window->GetComponent<Platform::UI::Canvas>();
        if (canvas == nullptr) {
            canvas = window->AddComponent<Platform::UI::Canvas>();
            if (window->GetComponent<Platform::UI::GraphicRaycaster>() == nullptr) {
                window->AddComponent<Platform::UI::GraphicRaycaster>();
            }
        }
        _canvas.Reset(canvas);
    }
    // Only the first hide records the layer. A window on layer 5 stores 5 and moves to 20; a
    // second hide before the restore would otherwise store 20 and leave the window hidden for
    // good.
    if (_prevLayer < 0) {
        _prevLayer = window->Layer();
    }
    window->SetLayer(HideLayer);
}

void PopupMaskController::RestoreWindow() {
    Platform::GameObject* window = GetGameObject()->Parent();
    // With the parent gone, _prevLayer is kept rather than cleared, since nothing was put back.
    if (_prevLayer < 0 || window == nullptr) {
        return;
    }
    window->SetLayer(_prevLayer);
    // Marks the change as undone, so a later OnDisable does not overwrite a layer given to the
    // window since.
    _prevLayer = -1;
}

void PopupMaskController::ReleaseCapture() {
    if (Platform::Effects::CapturedImageEffect* blur = _blurBg.Get()) {
        blur->Release();
    }
}

void PopupMaskController::OnDisable() {
    RestoreWindow();
    ReleaseCapture();
}

void PopupMaskController::OnDestroy() {
    RestoreWindow();
    ReleaseCapture();
}

}  // namespace Zub::UI
