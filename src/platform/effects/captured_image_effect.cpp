/*
 * Takes a picture of the screen, shrinks and blurs it, and shows it as this image's texture. The
 * capturing_ flag hides the component during its own capture, and captured_ marks the current
 * texture as one it made and must destroy.
 */
#include "platform/effects/captured_image_effect.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "platform/effects/box_blur.h"
#include "platform/effects/screen_capture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_layers.h"

namespace Platform::Effects {

void CapturedImageEffect::SetBlurRadius(int radius) {
    blurRadius_ = std::clamp(radius, 0, BoxBlur::MAX_RADIUS);
}

void CapturedImageEffect::SetIterations(int iterations) {
    iterations_ = std::clamp(iterations, 0, BoxBlur::MAX_ITERATIONS);
}

void CapturedImageEffect::SetDownsample(int factor) {
    downsample_ = std::clamp(factor, 1, 8);
}

void CapturedImageEffect::Capture() {
    capturing_ = true;
    // The mesh is marked dirty on both sides of the capture, so that it is rebuilt empty for it
    // and filled again afterwards.
    SetVerticesDirty();
    const Render::Framebuffer screen = ScreenCapture::Capture(RenderLayers::VisibleMask());
    capturing_ = false;
    SetVerticesDirty();
    // Shrinking first makes the blur reach further: radius 4 at downsample 2 spans about 8 screen
    // pixels.
    Render::Framebuffer small = BoxBlur::Shrink(screen, downsample_);
    BoxBlur::Blur(small, blurRadius_, iterations_);
    auto bitmap = std::make_shared<const Render::Bitmap>(small.ToBitmap());
    const GameObject* go = GetGameObject();
    Texture2D* texture = Texture2D::FromBitmap(
        std::move(bitmap), fmt::format("capture of {}", go != nullptr ? go->Path() : std::string("?")));
    // Must precede SetTexture, because Release destroys whatever texture is current.
    Release();
    if (texture != nullptr) {
        SetTexture(texture);
        captured_ = true;
    }
}

void CapturedImageEffect::Release() {
    Texture2D* texture = Texture();
    // A texture assigned from elsewhere is left alone.
    if (texture == nullptr || !captured_) {
        return;
    }
    captured_ = false;
    SetTexture(nullptr);
    Object::Destroy(texture);
}

void CapturedImageEffect::OnPopulateMesh(UI::VertexHelper& vh) {
    if (capturing_ || !HasCapture()) {
        vh.Clear();
        return;
    }
    UI::RawImage::OnPopulateMesh(vh);
}

void CapturedImageEffect::OnEnable() {
    UI::RawImage::OnEnable();
    if (captureOnEnable_) {
        Capture();
    }
}

void CapturedImageEffect::OnDestroy() {
    Release();
}

}  // namespace Platform::Effects
