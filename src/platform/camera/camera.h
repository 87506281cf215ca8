// A camera ("Engine.Camera"): which object layers it draws (its culling mask; the enabled cameras
// together decide what the interface draws, see RenderLayers), its aspect ratio (the screen's unless set),
// its order among cameras (depth) and the render-image hook: the image effects on its object get the
// rendered frame in turn and write what is shown (PostProcess). Main thread only.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/render/framebuffer.h"

namespace Platform {

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

const TypeInfo& DescribeType(std::type_identity<CameraClearFlags>);

class ImageEffect;

class Camera : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    int CullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask);
    float Depth() const { return depth_; }
    void SetDepth(float depth);
    // Width over height of the screen, or the value set; a value that is not positive and finite is
    // refused.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspect_ = 0; }
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) { background_ = color; }

    // The enabled cameras, lowest depth first (then in the order they were enabled).
    static std::vector<Camera*> AllCameras();
    // The first enabled camera; null without one.
    static Camera* Main();

    // The enabled image effects on this camera's object, in component order.
    std::vector<ImageEffect*> ImageEffects() const;
    // Runs this camera's image effects over `source`, each reading the previous one's output, the last
    // writing `destination`; false (and `destination` untouched) when there are none.
    bool RenderImage(const Render::Framebuffer& source, Render::Framebuffer& destination);
    // Whether any enabled camera has an enabled image effect, i.e. whether PostProcess changes the frame.
    // Allocates nothing, so a presenter may ask every frame.
    static bool AnyImageEffect();
    // What the screen shows for a rendered frame: every enabled camera's effects in depth order, or the
    // frame itself when there are none. The result lives until the next call.
    static const Render::Framebuffer& PostProcess(const Render::Framebuffer& rendered);

    void OnEnable() override;
    void OnDisable() override;

  private:
    static void PublishMask();

    int cullingMask_ = -1;
    float depth_ = 0;
    float aspect_ = 0;  // 0: the screen's
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.3f, 0.47f, 0};
    uint64_t enableOrder_ = 0;
};

}  // namespace Platform
