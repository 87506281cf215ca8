// The captured-screen blur image ("Engine.UIEffects.CapturedImageEffect"): a raw image that, on Capture,
// renders the screen as the cameras draw it right now (ScreenCapture, the layers of the enabled cameras,
// so objects moved to a layer no camera draws are left out), shrinks it by `downsample`, blurs it
// `iterations` times by `blurRadius` pixels and shows the result stretched over its rectangle. Release
// lets the picture go (also when the component is destroyed); a new capture replaces the old one. It
// draws nothing while it has no capture, and leaves itself out of its own captures. Main thread only.
#pragma once

#include "platform/ui/raw_image.h"

namespace Platform::Effects {

class CapturedImageEffect : public UI::RawImage {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    int BlurRadius() const { return blurRadius_; }
    void SetBlurRadius(int radius);
    int Iterations() const { return iterations_; }
    void SetIterations(int iterations);
    int Downsample() const { return downsample_; }
    // 1 (full size) to 8.
    void SetDownsample(int factor);
    bool CaptureOnEnable() const { return captureOnEnable_; }
    void SetCaptureOnEnable(bool on) { captureOnEnable_ = on; }

    void Capture();
    void Release();
    bool HasCapture() const { return Texture() != nullptr && captured_; }

    void OnEnable() override;
    void OnDestroy() override;

  protected:
    void OnPopulateMesh(UI::VertexHelper& vh) override;

  private:
    bool capturing_ = false;
    int blurRadius_ = 4;
    int iterations_ = 3;
    int downsample_ = 2;
    bool captureOnEnable_ = false;
    bool captured_ = false;
};

}  // namespace Platform::Effects
