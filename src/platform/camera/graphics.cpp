#include "platform/camera/graphics.h"

#include "platform/engine/material.h"

namespace Platform {

void Graphics::Blit(const Render::Framebuffer& source, Render::Framebuffer& destination,
                    const Material* material) {
    const Shader::Pass* pass = material != nullptr ? &material->GetShader()->FullScreenPass() : nullptr;
    if (pass == nullptr || !*pass) {
        destination = source;
        return;
    }
    (*pass)(*material, source, destination);
}

}  // namespace Platform
