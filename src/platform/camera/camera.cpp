#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/camera/image_effect.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_layers.h"
#include "platform/engine/screen_metrics.h"

namespace Platform {
namespace {

struct Registry {
    std::vector<Camera*> enabled;
    uint64_t nextOrder = 1;
    Render::Framebuffer scratch[2];
};

Registry& R() {
    static Registry registry;
    static const bool installed = [] {
        // Cameras of an engine torn down without disabling them must not outlive it here.
        Engine::Stopped().Add([] {
            R().enabled.clear();
            RenderLayers::SetCameraMask(false, RenderLayers::EVERYTHING);
        });
        return true;
    }();
    (void)installed;
    return registry;
}

}  // namespace

void Camera::SetCullingMask(int mask) {
    cullingMask_ = mask;
    PublishMask();
}

void Camera::SetDepth(float depth) {
    if (std::isfinite(depth)) {
        depth_ = depth;
    }
}

float Camera::Aspect() const {
    if (aspect_ > 0) {
        return aspect_;
    }
    const int height = ScreenMetrics::Height();
    return height > 0 ? static_cast<float>(ScreenMetrics::Width()) / static_cast<float>(height) : 1.0f;
}

void Camera::SetAspect(float aspect) {
    if (std::isfinite(aspect) && aspect > 0) {
        aspect_ = aspect;
    }
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras = R().enabled;
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->enableOrder_ < b->enableOrder_;
    });
    return cameras;
}

Camera* Camera::Main() {
    const auto& enabled = R().enabled;
    return enabled.empty() ? nullptr : enabled.front();
}

void Camera::PublishMask() {
    uint32_t mask = 0;
    for (const Camera* c : R().enabled) {
        mask |= static_cast<uint32_t>(c->cullingMask_);
    }
    RenderLayers::SetCameraMask(!R().enabled.empty(), mask);
}

void Camera::OnEnable() {
    enableOrder_ = R().nextOrder++;
    R().enabled.push_back(this);
    PublishMask();
}

void Camera::OnDisable() {
    std::erase(R().enabled, this);
    PublishMask();
}

std::vector<ImageEffect*> Camera::ImageEffects() const {
    std::vector<ImageEffect*> effects;
    if (const GameObject* go = GetGameObject()) {
        for (const auto& c : go->Components()) {
            auto* effect = dynamic_cast<ImageEffect*>(c.get());
            if (effect != nullptr && effect->IsActiveAndEnabled() && !effect->IsDestroyPending()) {
                effects.push_back(effect);
            }
        }
    }
    return effects;
}

bool Camera::AnyImageEffect() {
    for (const Camera* camera : R().enabled) {
        const GameObject* go = camera->GetGameObject();
        if (go == nullptr) {
            continue;
        }
        for (const auto& c : go->Components()) {
            const auto* effect = dynamic_cast<const ImageEffect*>(c.get());
            if (effect != nullptr && effect->IsActiveAndEnabled() && !effect->IsDestroyPending()) {
                return true;
            }
        }
    }
    return false;
}

bool Camera::RenderImage(const Render::Framebuffer& source, Render::Framebuffer& destination) {
    const std::vector<ImageEffect*> effects = ImageEffects();
    if (effects.empty()) {
        return false;
    }
    Render::Framebuffer between[2];
    const Render::Framebuffer* input = &source;
    for (size_t i = 0; i < effects.size(); ++i) {
        Render::Framebuffer& output = i + 1 == effects.size() ? destination : between[i % 2];
        // One failing effect is logged and passes its input on; the frame is still shown.
        try {
            effects[i]->OnRenderImage(*input, output);
        } catch (const std::exception& e) {
            Debug::LogException(e);
            output = *input;
        }
        input = &output;
    }
    return true;
}

const Render::Framebuffer& Camera::PostProcess(const Render::Framebuffer& rendered) {
    const Render::Framebuffer* current = &rendered;
    int next = 0;
    for (Camera* camera : AllCameras()) {
        Render::Framebuffer& output = R().scratch[next];
        if (camera->RenderImage(*current, output)) {
            current = &output;
            next = 1 - next;
        }
    }
    return *current;
}

}  // namespace Platform
