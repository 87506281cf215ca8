// Full-screen passes of image effects ("Engine.Graphics"): Blit writes a frame from another through a
// material's full-screen shader. Main thread only.
#pragma once

#include "platform/render/framebuffer.h"

namespace Platform {

class Material;

class Graphics {
  public:
    Graphics() = delete;

    // `destination` gets `source` through the material's full-screen pass; a copy of `source` without a
    // material or when its shader has no such pass, so that a frame is never lost to a missing shader.
    static void Blit(const Render::Framebuffer& source, Render::Framebuffer& destination,
                     const Material* material);
};

}  // namespace Platform
