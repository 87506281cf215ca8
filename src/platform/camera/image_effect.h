// The base of components that post-process what a camera rendered (a camera's render-image hook): put on
// the camera's object, an enabled one gets each frame's rendered image and writes the image shown. The
// default writes the image unchanged, as an effect without its shader must. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/render/framebuffer.h"

namespace Platform {

class ImageEffect : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // `destination` may hold anything on entry (a previous frame); the effect writes all of it.
    virtual void OnRenderImage(const Render::Framebuffer& source, Render::Framebuffer& destination) {
        destination = source;
    }
};

}  // namespace Platform
